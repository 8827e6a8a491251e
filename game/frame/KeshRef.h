#pragma once

#include <string>

// The storage keys of the shop. Defined in one file, in this order, so they
// are ready before main(); do not read them from other static initialisers.
struct KeshRef {
  KeshRef() = delete;

  static const std::string NameStore;
  static const std::string ValueResolution;
  static const std::string ValueLookX;
  static const std::string ValueLookY;
  static const std::string ValueCashier;
  static const std::string StoreLevel;
  static const std::string CashValue;
  // A prefix: the tint is stored under ColorMode + "r", "g", "b" and "a".
  static const std::string ColorMode;
  static const std::string ExpandBoxOne;
  static const std::string ExpandBoxTwo;
  static const std::string ContainerGamePlay;
  static const std::string LevelPickedValue;
  // The balance in whole cents, beside the float (game/frame/Balance).
  static const std::string CashCents;
  // The shop's books (game/frame/Books).
  static const std::string ShopBooks;
};
