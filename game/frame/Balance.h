#pragma once

#include <cstdint>

#include "engine/storage/KeyValueStore.h"

// The shop's money, kept to the cent. Saves have the balance as a float
// ("CashValue"), which above 131,072$ cannot hold cents; the balance is also
// kept exactly, in whole cents ("CashCents"), written in the same batch.
// The exact figure is read first, as long as it agrees with the float: a
// float written without it (an older save, or an older game on this one)
// wins, to the cent.
namespace Balance {

int64_t Cents(const engine::KeyValueStore& store);
// The balance in dollars, for showing and comparing.
double Dollars(const engine::KeyValueStore& store);

void Set(engine::KeyValueStore& store, int64_t cents);
// Adds `change` cents (negative to pay).
void Add(engine::KeyValueStore& store, int64_t change);

}  // namespace Balance
