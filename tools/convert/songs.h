// songs.h - the songs a made card can play: the card's own and the further
// arrangements installed beside it (in the card's data folder, where the
// card's own files are), each played with the card's effects module.
#pragma once

struct SongChoice {
  const char* name;   // as larkconvert --song and the card maker name it
  const char* file;   // the module in the card's data folder
  const char* title;  // the song's own title
};

inline constexpr SongChoice songChoices[] = {
    {"auld-lang-syne", "adlib.s3m", "Auld Lang Syne"},
    {"jingle-bells", "jingle-bells.s3m", "Jingle Bells"},
    {"merry-christmas", "merry-christmas.s3m", "We Wish You a Merry Christmas"},
    {"jasmine-flower", "jasmine-flower.s3m", "Jasmine Flower"},
};
constexpr const char* songChoiceNone = "none";  // a silent card
constexpr const char* cardSongFile = "adlib.s3m";
constexpr const char* cardEffectsFile = "effects.s3m";
