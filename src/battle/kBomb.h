#pragma once

// Bomb kinds. The values are stored in `selectedBomb` and recorded on enemies as the kind of the
// last hit, so they keep their numbers; each enumerator is 2000 + its two digits.
enum kBomb : int {
    kBomb00 = 2000,  // normal bomb, also the bombs placed by heroine 2's skill
    kBomb01 = 2001,  // Gold: passes through enemies, bounces off the side edges
    kBomb02 = 2002,  // Big: big blast, 5 damage to a boss
    kBomb03 = 2003,  // Sweep: flies to the middle and clears every ordinary enemy
    kBomb04 = 2004,  // Remote: turns touches into direct kills, never thrown
    kBomb05 = 2005,  // value of `selectedBomb` while heroine 2's skill places bombs; never made
    kBomb06 = 2006,  // Energy drink: only its tray icon is a bomb object
    kBomb09 = 2009,  // fever bomb; also the recorded kind of an enemy caught by a big blast
};
