#pragma once

// Tags and z-orders of the battle layer's children that a scripted battle (the tutorial) lays out
// otherwise. The battle's rules build and find these nodes through the table of the layer they run
// on (GameScene::tags), never through numbers of their own, so that the tutorial's table is the
// whole of its difference. Children the tutorial keeps as the battle has them are not listed.
struct BattleTags {
    struct TagZ {
        int tag;
        int z;
    };

    // The skill gauge (a progress bar) and its frame.
    TagZ skillGauge;
    TagZ skillGaugeBack;
    // The one-line message area next to the heroine: its picture and its text.
    TagZ balloon;
    TagZ balloonText;
    // The menu of the skill button (and the finger that points at it).
    TagZ skillMenu;
    // The dimming over the field while a skill's cut-in runs; the cut-in is its child.
    TagZ skillOverlay;
    // The empty layers the combo and blast-chain numbers are drawn in.
    TagZ comboLayer;
    TagZ chainLayer;
    // The menu holding the pause button (the tutorial's quit button).
    TagZ pauseMenu;
    // The bottom band's draw node; the battle gives it no tag.
    TagZ band;
    // The tray icon of slot 0 (normal, Gold, Big, Sweep, Remote, Energy: slot k has tag + k).
    TagZ firstTrayIcon;
    // A bomb placed by heroine 2's skill, in the bomb layer.
    TagZ placedBomb;
};
