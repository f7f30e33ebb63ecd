#pragma once

// Enemy kinds. Each value is 1000 + the two digits of its enumerator; the values are also the
// tags under which the battle adds enemies to its enemy layer, so they keep their numbers.
enum kEnemy : int {
    kEnemy00 = 1000,  // invisible placeholder; nothing spawns it
    kEnemy01 = 1001,  // wave enemies 1001..1005
    kEnemy02 = 1002,
    kEnemy03 = 1003,
    kEnemy04 = 1004,
    kEnemy05 = 1005,
    kEnemy11 = 1011,  // tutorial robots 1011..1027
    kEnemy12 = 1012,
    kEnemy13 = 1013,
    kEnemy14 = 1014,
    kEnemy15 = 1015,
    kEnemy16 = 1016,
    kEnemy17 = 1017,
    kEnemy18 = 1018,
    kEnemy19 = 1019,
    kEnemy21 = 1021,
    kEnemy22 = 1022,
    kEnemy23 = 1023,
    kEnemy24 = 1024,  // tutorial boss
    kEnemy25 = 1025,
    kEnemy26 = 1026,
    kEnemy27 = 1027,
    kEnemy31 = 1031,  // minion of boss 1072
    kEnemy32 = 1032,  // decoy of boss 1074; thrown bombs pass through it
    kEnemy33 = 1033,  // unused boss-like kind; the restart after a continue clears any
    kEnemy34 = 1034,  // minions of boss 1077
    kEnemy35 = 1035,
    kEnemy36 = 1036,  // minions of boss 1079
    kEnemy37 = 1037,
    kEnemy61 = 1061,  // tutorial boss
    kEnemy71 = 1071,  // the nine bosses 1071..1079
    kEnemy72 = 1072,
    kEnemy73 = 1073,
    kEnemy74 = 1074,
    kEnemy75 = 1075,
    kEnemy76 = 1076,
    kEnemy77 = 1077,
    kEnemy78 = 1078,
    kEnemy79 = 1079,
    kEnemy99 = 1099,  // the UFO; shooting it down starts fever
};
