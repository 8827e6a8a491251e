#pragma once

#include <string>

class KeshShelf;

// What the player is told when a customer finds no way to a shelf unit:
// the unit by its catalog name and, when there is one, the box or piece of
// furniture standing nearest its spot, so the player knows what to move.
std::string BlockedUnitNotice(const KeshShelf& unit);
