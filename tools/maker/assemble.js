// assemble.js - puts the card maker's page together at build time: the page
// (maker.html) with its wasm module, the libraries it uses, the card page it
// fills and the card's bundled files, each in a script element of its own,
// so that the one file works offline.
//
//   node assemble.js --shell maker.html --script maker.js --module larkmaker.js
//     --wasm larkmaker.wasm --template larkcard-template.html --assets DIR
//     --songs songs.h --out maker.html [--notice NAME:FILE]... LIBRARY.js...
//
// Each --notice is the licence text (FILE) of something compiled into the
// module (NAME: FriBidi, the fonts), carried in the page as plain text.
// The module's wasm holds all the glyphs the card's text cells know, most
// of its size: it goes into the page deflated (raw deflate, which the
// bundled fflate inflates), in base64.
//
// The songs offered are those larkconvert --song offers (songs.h), each by
// its title, the card's own first; their modules are in DIR.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const args = process.argv.slice(2);
const options = {};
const libraries = [];
const notices = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--notice') notices.push(args[++i]);
  else if (args[i].startsWith('--')) options[args[i].slice(2)] = args[++i];
  else libraries.push(args[i]);
}
for (const name of ['shell', 'script', 'module', 'wasm', 'template', 'assets', 'songs', 'out'])
  if (!options[name]) throw new Error(`assemble.js: --${name} is needed`);

// Script text inside an HTML script element: nothing in it may close the
// element or open an HTML comment, which would change where it ends.
function scriptText(text) {
  return text.replace(/<\/script/gi, '<\\/script').replace(/<!--/g, '<\\!--');
}

const base64 = (file) => fs.readFileSync(file).toString('base64');
// The song choices of songs.h: {"name", "file", "title"} each.
const choices = Array.from(fs.readFileSync(options.songs, 'utf8').matchAll(
    /\{"([^"]+)", "([^"]+)", "([^"]+)"\}/g), (m) => ({name: m[1], file: m[2], title: m[3]}));
if (!choices.length) throw new Error(`assemble.js: no songs in ${options.songs}`);

const assets = options.assets;
const data = {
  template: fs.readFileSync(options.template, 'latin1'),
  picture: Object.fromEntries(['image.pal', 'screenh.dat', 'screenl.dat'].map(
      (name) => [name, base64(path.join(assets, name))])),
  effects: base64(path.join(assets, 'effects.s3m')),
  songs: choices.map((song, i) => ({name: song.name,
    title: i === 0 ? `${song.title} (the card's own song)` : song.title,
    file: base64(path.join(assets, song.file))})),
};
// JSON with every < escaped cannot end its element.
const json = JSON.stringify(data).replace(/</g, '\\u003c');

let page = fs.readFileSync(options.shell, 'utf8');
const put = (mark, text) => {
  if (!page.includes(mark)) throw new Error(`assemble.js: ${options.shell} has no ${mark}`);
  page = page.replace(mark, () => text);
};
// A library's licence, from its package's folder, as a comment before it.
function licenceComment(file) {
  let dir = path.dirname(file);
  while (!fs.existsSync(path.join(dir, 'package.json'))) dir = path.dirname(dir);
  const name = fs.readdirSync(dir).find((f) => /^(licen[cs]e|copying)/i.test(f));
  if (!name) throw new Error(`assemble.js: ${dir} has no licence file`);
  const text = fs.readFileSync(path.join(dir, name), 'utf8').replace(/\*\//g, '* /');
  return `/* ${path.basename(dir)}: ${name}\n${text}*/\n`;
}
put('<!--lark:libraries-->', libraries.map((file) =>
  `<script>\n${scriptText(licenceComment(file) + fs.readFileSync(file, 'utf8'))}\n</script>`)
    .join('\n'));
put('<!--lark:module-->', `<script>\n${scriptText(fs.readFileSync(options.module, 'utf8'))}\n</script>`);
const wasm = zlib.deflateRawSync(fs.readFileSync(options.wasm), {level: 9});
const noticeText = notices.map((notice) => {
  const [name, file] = [notice.slice(0, notice.indexOf(':')), notice.slice(notice.indexOf(':') + 1)];
  return `<script type="text/plain" class="licence">${name}, compiled into the module below: ` +
    `${path.basename(file)}\n${scriptText(fs.readFileSync(file, 'utf8'))}</script>\n`;
}).join('');
put('<!--lark:wasm-->', `${noticeText}<script id="maker-wasm" type="application/octet-stream">${
  wasm.toString('base64')}</script>`);
put('<!--lark:data-->', `<script id="maker-data" type="application/json">${json}</script>`);
put('<script src="maker.js"></script>',
    `<script>\n${scriptText(fs.readFileSync(options.script, 'utf8'))}\n</script>`);
fs.writeFileSync(options.out, page);
