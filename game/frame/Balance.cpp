#include "game/frame/Balance.h"

#include <cmath>

#include "game/frame/KeshRef.h"

namespace Balance {

double Cents(double amount) { return std::round(amount * 100.0) / 100.0; }

void Add(engine::KeyValueStore& store, double change) {
  store.SetFloat(KeshRef::CashValue,
                 static_cast<float>(Cents(static_cast<double>(store.GetFloat(KeshRef::CashValue)) + change)));
}

}  // namespace Balance
