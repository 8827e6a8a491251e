#pragma once

#include "engine/storage/KeyValueStore.h"

// The shop's money, kept to the cent. The balance is stored as a float; a
// float near ten thousand holds a thousandth, so sums of prices added to it
// one by one drifted by cents over a long day. Every change is added in
// double and the result rounded to the cent before it is stored.
namespace Balance {

// Adds `change` (negative to pay) to the stored balance.
void Add(engine::KeyValueStore& store, double change);

// `amount` rounded to the nearest cent.
double Cents(double amount);

}  // namespace Balance
