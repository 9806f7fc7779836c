// Chooses, from the fallback searches made at start-up, the installed families that stand in for missing design
// families.
#pragma once

class FontConfigPreload;

// Waits for fontconfig, has Qt read the installed fonts while the searches go on, then sets each design family's
// stand-in (DesignFonts::setStandIn): the family Qt's own fallback would find for it, or none.
void chooseFontStandIns(FontConfigPreload& preload);
