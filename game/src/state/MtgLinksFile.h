#pragma once

// The links to the maker's other games and outside pages, in the data
// folder: its "outer_link" entries feed the game's link table, its "Game"
// entries the more-games screen.
inline constexpr char kMtgLinksFile[] = "screenbranding\\advertisement\\mtg_links.xml";
