#pragma once

#include "engine/storage/KeyValueStore.h"

// The values the game keeps under fixed keys, each with the range the game
// can use and what a new shop starts from. A value outside its range (NaN,
// an infinity, a balance of 3e38, a level below 1, a look speed of inf) did
// not come from the game: it is logged and replaced by the new shop's value
// before any scene reads it. Records (world records, shelf slots) are
// checked where they are read.
namespace SavedValues {

// Checks every value the store holds under a known key; returns how many
// were replaced.
int Repair(engine::KeyValueStore& store);

// The largest balance and shelf price the game takes from the store: as far
// as the balance is kept exactly, in 32-bit cents (Balance), and far above
// what play reaches. A float of 3e38 takes no payment at all.
constexpr float MostMoney = 21'474'836.0f;

}  // namespace SavedValues
