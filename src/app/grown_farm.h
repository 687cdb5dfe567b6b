// A save some way into the game, for the screenshots and the tests that need a farm in use.
#pragma once

namespace kestra::app {

// Fills the current save: the tutorial done, the first buildings bought and a stock of goods,
// so every panel has something to show (no eggs: the bakery then asks to buy them). Call it
// once the start screen is up, after the first start has written the starting wallet.
void GrownFarm();

}  // namespace kestra::app
