/*
 * Draws products for orders by weight and checks orders against the saved stock. UnlockedProducts
 * builds a working list of pointers into the product list, and idProductRandom shrinks that list
 * with each draw. Both must get the same product list, unchanged in between, because the pointers
 * and the ids derived from them depend on its storage.
 */
#include "trade/oder.h"

#include <algorithm>

#include "core/player_pref_save.h"
#include "engine/random.h"

namespace kestra {

int idProductRandom(std::vector<const ItemProduct*>& productUnlocked,
                    const std::vector<ItemProduct>& listProduct) {
    if (productUnlocked.empty()) return 0;
    float total = 0.0f;
    for (const ItemProduct* p : productUnlocked)
        total += p->percent;
    const float r = engine::Random::Range(0.0f, total);
    float sum = 0.0f;
    for (size_t i = 0; i < productUnlocked.size(); ++i) {
        sum += productUnlocked[i]->percent;
        // With weights 50, 30 and 20 and r = 60, the sum 50 is passed over and 80 picks the second
        // product.
        if (sum < r) continue;
        const ItemProduct* chosen = productUnlocked[i];
        productUnlocked.erase(productUnlocked.begin() + static_cast<std::ptrdiff_t>(i));
        // The working list points into the product list, so the id is the distance.
        if (listProduct.empty() || chosen < listProduct.data() ||
            chosen >= listProduct.data() + listProduct.size())
            return 0;
        return static_cast<int>(chosen - listProduct.data());
    }
    return 0;
}

std::vector<const ItemProduct*> UnlockedProducts(const std::vector<ItemProduct>& listProduct,
                                                 int level) {
    std::vector<const ItemProduct*> out;
    for (const ItemProduct& p : listProduct) {
        if (p.levelUnlock <= level) out.push_back(&p);
    }
    return out;
}

bool OderCovered(const Oder& oder) {
    return std::all_of(oder.ProductNeed.begin(), oder.ProductNeed.end(), [](const ItemOderNeed& n) {
        return PlayerPrefSave::GetTotalProduct(n.idProduct) >= n.countNeed;
    });
}

}  // namespace kestra
