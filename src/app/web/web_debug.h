// A small query of the running game for the browser tests: where a button is on the page,
// where the farmer stands, the phase and saved values. It changes nothing in the game.
#pragma once

#include <string>

namespace kestra::app {

class WebGame;

// Answers one JSON request with one JSON object; every answer carries "phase", "loading",
// "farmer" (the farmer's world position, or null) and "frozen" (the game holds the controls);
// once the game runs, also "panels": [{name, close}], the shown panels that hold the controls
// with their close button (as "button" below); on the farm "farmerScreen" {x, y, inView}
// where the farmer is drawn; and "mission" {id, text, count, shown, guide {edge {x, y},
// arrow3D {x, y, inView}, target {x, y, inView}}}: the current mission, what its panel reads,
// whether the panel is fully shown, and where the guide arrows stand (null when hidden).
// Optional request fields:
//   "button": a name or a path suffix ("UILevelUp/Panel/BtnClose") -> "button" {found, visible,
//             interactable, reachable, x, y, w, h, cx, cy} in CSS pixels from the canvas's
//             top-left;
//   "action": an action panel button by its action name ("Seed") -> "action", as "button";
//   "object": a scene path ("Field_1") -> "object" {found, x, y, z, zone, touching, aim,
//             children: [{name, zone, touching, aim}]}; zone {cx, cz, sx, sz} is its trigger
//             box, aim the next point of the walkable path from the farmer into it;
//   "save": a key prefix -> "save" {key: stored text, ...};
//   "glyphs": a text -> "missingGlyphs", the code points of its characters that none of the
//             loaded fonts draws.
// Every answer of the running game also has "screen" {width, height}: the screen size the
// game's input and interface see, in drawing-buffer pixels.
// `cssPerPixel` turns drawing-buffer pixels into the page's CSS pixels; `bufferHeight` is the
// drawing buffer's height (the engine counts y up from the bottom).
std::string DebugQuery(WebGame& game, const std::string& request, double cssPerPixel,
                       int bufferHeight);

}  // namespace kestra::app
