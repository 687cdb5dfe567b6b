// The order records shared by the order board and the walking customers, and the weighted
// product draw both of them use.
#pragma once

#include <string>
#include <vector>

#include "core/data_tables.h"

namespace kestra {

// One product line of an order.
struct ItemOderNeed {
    int idProduct = 0;
    // Carried with the line but never counted: the stored count is read from the save instead.
    int countCurrent = 0;
    int countNeed = 1;
};

// One order: its lines in drawing order (possibly none) and what it pays.
struct Oder {
    std::string nameOder;
    std::vector<ItemOderNeed> ProductNeed;
    float exp = 0.0f;  // always a whole number
    float gold = 0.0f;
};

// Picks one product of `productUnlocked` by its `percent` weight (cumulative weights against a
// random float from 0 to their sum), takes it out of the list so one order never asks twice for
// the same product, and returns its id: its position in `listProduct`. Returns 0 and removes
// nothing when the list is empty or the walk never reaches the drawn number.
int idProductRandom(std::vector<const ItemProduct*>& productUnlocked,
                    const std::vector<ItemProduct>& listProduct);

// The products a player of `level` may be asked for, in product-list order.
std::vector<const ItemProduct*> UnlockedProducts(const std::vector<ItemProduct>& listProduct,
                                                 int level);

// Whether the storage holds every line of the order (an order without lines always is).
bool OderCovered(const Oder& oder);

}  // namespace kestra
