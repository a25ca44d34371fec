// assemble.js - puts the card maker's page together at build time: the page
// (maker.html) with its wasm module, the libraries it uses, the card page it
// fills and the card's bundled files, each in a script element of its own,
// so that the one file works offline.
//
//   node assemble.js --shell maker.html --script maker.js --module larkmaker.js
//     --template larkcard-template.html --assets DIR --out maker.html
//     LIBRARY.js... -- SONG.s3m...
'use strict';
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const options = {};
const libraries = [];
let songs = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--') {
    songs = args.slice(i + 1);
    break;
  }
  if (args[i].startsWith('--')) options[args[i].slice(2)] = args[++i];
  else libraries.push(args[i]);
}
for (const name of ['shell', 'script', 'module', 'template', 'assets', 'out'])
  if (!options[name]) throw new Error(`assemble.js: --${name} is needed`);

// Script text inside an HTML script element: nothing in it may close the
// element or open an HTML comment, which would change where it ends.
function scriptText(text) {
  return text.replace(/<\/script/gi, '<\\/script').replace(/<!--/g, '<\\!--');
}

const base64 = (file) => fs.readFileSync(file).toString('base64');
// A song's name for people: its file name with spaces for - and _.
const songName = (file) => path.basename(file, '.s3m').replace(/[-_]+/g, ' ');

const assets = options.assets;
const data = {
  template: fs.readFileSync(options.template, 'latin1'),
  picture: Object.fromEntries(['image.pal', 'screenh.dat', 'screenl.dat'].map(
      (name) => [name, base64(path.join(assets, name))])),
  effects: base64(path.join(assets, 'effects.s3m')),
  songs: [{name: "the card's own song", file: base64(path.join(assets, 'adlib.s3m'))}].concat(
      songs.map((file) => ({name: songName(file), file: base64(file)}))),
};
// JSON with every < escaped cannot end its element.
const json = JSON.stringify(data).replace(/</g, '\\u003c');

let page = fs.readFileSync(options.shell, 'utf8');
const put = (mark, text) => {
  if (!page.includes(mark)) throw new Error(`assemble.js: ${options.shell} has no ${mark}`);
  page = page.replace(mark, () => text);
};
put('<!--lark:libraries-->', libraries.map((file) =>
  `<script>\n${scriptText(fs.readFileSync(file, 'utf8'))}\n</script>`).join('\n'));
put('<!--lark:module-->', `<script>\n${scriptText(fs.readFileSync(options.module, 'utf8'))}\n</script>`);
put('<!--lark:data-->', `<script id="maker-data" type="application/json">${json}</script>`);
put('<script src="maker.js"></script>',
    `<script>\n${scriptText(fs.readFileSync(options.script, 'utf8'))}\n</script>`);
fs.writeFileSync(options.out, page);
