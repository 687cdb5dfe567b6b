// Browser tests of the web build: serves build/web/site on a free port of 127.0.0.1 and drives
// Debian's chromium headless through playwright-core. Exit 0 passed, 1 failed, 77 skipped
// (no web build, no chromium or no playwright-core: the reason is printed).
//
//   node web/tests/run.mjs [--site DIR] [--screenshots DIR] [--only NAME] [--slow N]
//
// --screenshots docs/screenshots keeps the start screen, the farm and a panel as the browser
// shows them (web_start.png, web_farm.png, web_panel.png), and the tutorial's picture of each
// mission (tutorial_mission0.png ... tutorial_mission9.png; without --screenshots these go to
// build/web-tutorial). The cases find buttons, the farmer
// and the fields through Module.kestraDebug, the web app's read-only view of the game. Their
// waits count the game's own clock, so --slow 6 (each page's processor six times slower, the
// game drawing a few frames a second) must pass as the plain run does.
//
// The browser is KESTRA_CHROMIUM, else `chromium` on PATH; it is never downloaded.
import { spawn, spawnSync } from "node:child_process";
import { createServer, request as httpRequest } from "node:http";
import {
  accessSync, constants, cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync,
  writeFileSync,
} from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { delimiter, dirname, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

import { colourHistogram, decodePng, pngSize } from "./png.mjs";

const SKIP = 77;
const here = dirname(fileURLToPath(import.meta.url));
const args = parseArgs(process.argv.slice(2));
const site = resolve(args.site || join(here, "..", "..", "build", "web", "site"));

const START_TIMEOUT_MS = 60000;

function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--site" || a === "--screenshots" || a === "--only" || a === "--slow") out[a.slice(2)] = argv[++i];
    else {
      console.error(`run.mjs: unknown option ${a}`);
      process.exit(2);
    }
  }
  return out;
}

function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIP);
}

function findChromium() {
  const fromEnv = process.env.KESTRA_CHROMIUM;
  if (fromEnv) {
    if (!existsSync(fromEnv)) skip(`KESTRA_CHROMIUM is ${fromEnv}, which does not exist`);
    return fromEnv;
  }
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    const candidate = join(dir, "chromium");
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  return null;
}

function loadPlaywright() {
  try {
    return createRequire(join(here, "package.json"))("playwright-core");
  } catch {
    return null;
  }
}

const MIME = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// The precompressed copy of `file` beside it that the request accepts (brotli, then gzip), as
// a compressing host sends it; null for the file as it is.
function encodedCopy(file, acceptEncoding) {
  const accepted = String(acceptEncoding || "").split(",").map((p) => p.trim().split(";")[0]);
  for (const [suffix, coding] of [[".br", "br"], [".gz", "gzip"]]) {
    if (accepted.includes(coding) && existsSync(file + suffix)) return { path: file + suffix, coding };
  }
  return null;
}

// A static server of the site folder, as any host of the page would be.
function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = normalize(join(root, path === "/" ? "index.html" : path));
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end("not found");
      return;
    }
    const copy = encodedCopy(file, req.headers["accept-encoding"]);
    res.writeHead(200, {
      "Content-Type": MIME[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
      "Vary": "Accept-Encoding",
      ...(copy ? { "Content-Encoding": copy.coding } : {}),
    });
    res.end(readFileSync(copy ? copy.path : file));
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// A page with its console and errors kept, so a failing case can show what the game said.
async function openPage(browser, url, { initScript, contextOptions } = {}) {
  const context = await browser.newContext({
    viewport: { width: 520, height: 800 }, deviceScaleFactor: 1, ...contextOptions,
  });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const log = [];
  const errors = [];
  page.on("console", (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => errors.push(String(e)));
  page.kestra = { context, log, errors };
  // --slow N: the page's processor N times slower, as on a loaded machine or a cheap phone.
  if (args.slow) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: Number(args.slow) });
  }
  await page.goto(url);
  return page;
}

async function waitForState(page, state) {
  await page.waitForFunction((s) => document.body.dataset.state === s, state, { timeout: START_TIMEOUT_MS });
}

async function waitForRunning(page) {
  await waitForState(page, "running");
  // A few frames, so the canvas holds what the game drew.
  await page.evaluate(() => new Promise((ok) => {
    let n = 0;
    const tick = () => (++n >= 10 ? ok() : requestAnimationFrame(tick));
    requestAnimationFrame(tick);
  }));
}

function readSaved(page, key) {
  return page.evaluate((k) => window.localStorage.getItem("kestra:" + k), key);
}

// The canvas as the player sees it; kept under --screenshots DIR when named.
async function canvasPixels(page, name = null) {
  const png = await page.locator("#canvas").screenshot();
  if (args.screenshots && name) {
    mkdirSync(args.screenshots, { recursive: true });
    writeFileSync(join(args.screenshots, `${name}.png`), png);
  }
  return decodePng(png);
}

// Colours that each cover a visible share of the picture: a drawn screen has many, a cleared
// canvas one.
function distinctColours(image, share = 0.001) {
  const total = image.width * image.height;
  return colourHistogram(image).filter(([, n]) => n >= total * share).length;
}

// The game's own answer about itself (Module.kestraDebug in the web app): phase, farmer, button
// rectangles in CSS pixels from the canvas's top-left, trigger zones and saved values.
function debug(page, request = {}) {
  return page.evaluate((r) => Module.kestraDebug(r), request);
}

// The game's clock in milliseconds, or null before the game runs.
async function gameNow(page) {
  const q = await debug(page).catch(() => null);
  return q && typeof q.time === "number" ? q.time * 1000 : null;
}

// A loaded machine draws fewer frames, each at most a tenth of a second of game time, so the
// game's clock falls behind the wall's. Waits count the game's time once it runs; this many
// times the wait on the wall clock is the most a wait lasts even so.
const SLOW_MACHINE = 12;

// Measures a wait: `timeoutMs` of the game's time (the wall's before the game runs).
function gameTimer(page, timeoutMs) {
  const wallStart = Date.now();
  let gameStart = null;
  let elapsed = 0;
  return {
    async over() {
      const now = await gameNow(page);
      if (now !== null) {
        gameStart = gameStart === null ? now : gameStart;
        elapsed = now - gameStart;
      } else if (gameStart === null) {
        elapsed = Date.now() - wallStart;
      }
      return elapsed > timeoutMs || Date.now() - wallStart > timeoutMs * SLOW_MACHINE;
    },
    get elapsed() { return elapsed; },
  };
}

async function waitFor(page, what, test, timeoutMs = START_TIMEOUT_MS) {
  const timer = gameTimer(page, timeoutMs);
  let last = null;
  for (;;) {
    last = await test();
    if (last) return last;
    if (await timer.over()) break;
    await page.waitForTimeout(100);
  }
  const q = await debug(page).catch(() => ({}));
  throw new Failure(`${what} did not happen within ${timeoutMs / 1000} s of game time ` +
    `(phase ${JSON.stringify(q.phase)})`);
}

// Until the game has drawn `n` more frames: a press or a move a frame must see on its own. A
// game that has stopped drawing (a tap that quit it) is not waited for.
async function frames(page, n = 2) {
  const frameNow = async () => {
    const running = await page.evaluate(() => document.body.dataset.state === "running").catch(() => false);
    if (!running) return null;
    const q = await debug(page).catch(() => null);
    return q && typeof q.frame === "number" ? q.frame : null;
  };
  const first = await frameNow();
  if (first === null) return page.waitForTimeout(60);
  // Even a loaded machine draws a frame within a few seconds; no new one in that long is a
  // game that has stopped.
  let last = first;
  let lastAt = Date.now();
  for (;;) {
    const now = await frameNow();
    if (now === null || now >= first + n || Date.now() - lastAt > 3000) return;
    if (now !== last) {
      last = now;
      lastAt = Date.now();
    }
    await page.waitForTimeout(15);
  }
}

// Until the game stands in `phase` with the loading screen closed.
function waitForPhase(page, phase, timeoutMs) {
  return waitFor(page, `phase "${phase}"`, async () => {
    const q = await debug(page);
    return q.phase === phase && !q.loading ? q : null;
  }, timeoutMs);
}

function pressable(b) {
  return b && b.found && b.visible && b.interactable && b.reachable;
}

// Clicks where the game draws the button (by name, or an action panel button by action name),
// once a finger could press it.
async function clickButton(page, name, { action = false, timeoutMs = 20000 } = {}) {
  const key = action ? "action" : "button";
  const b = await waitFor(page, `the ${name} button showing`, async () => {
    const q = await debug(page, { [key]: name });
    return pressable(q[key]) ? q[key] : null;
  }, timeoutMs);
  await tapAt(page, b);
  return b;
}

// A tap on a button where the debug view says it is.
async function tapAt(page, b) {
  const box = await page.locator("#canvas").boundingBox();
  // On a touch screen a finger taps; the page sees touch events.
  if (page.kestra.touch) {
    await page.touchscreen.tap(box.x + b.cx, box.y + b.cy);
    await frames(page, 3);
    return;
  }
  // Down and up on frames of their own, as a finger taps.
  await page.mouse.move(box.x + b.cx, box.y + b.cy);
  await page.mouse.down();
  await frames(page, 2);
  await page.mouse.up();
  await frames(page, 2);
}

// Presses an action panel button until the panel takes it (the button goes), as a player taps
// again when a tap did not take.
async function takeAction(page, name) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    // The action panel waits under a panel that opened meanwhile (the level-up).
    await closeFreezingPanels(page);
    await clickButton(page, name, { action: true });
    const gone = await waitFor(page, `the ${name} offer taken`, async () =>
      !pressable((await debug(page, { action: name })).action), 1500).catch(() => false);
    if (gone) return;
  }
  throw new Failure(`three taps on the ${name} button did not take`);
}

// Closes the panels that hold the farmer's controls, as a player taps their close buttons;
// returns the names of those closed.
async function closeFreezingPanels(page) {
  const closed = [];
  for (let round = 0; round < 4; ++round) {
    const panel = ((await debug(page, {})).panels || []).find((p) => pressable(p.close));
    if (!panel) break;
    await tapAt(page, panel.close);
    closed.push(panel.name);
    const timer = gameTimer(page, 300);
    while (!(await timer.over())) await page.waitForTimeout(50);
  }
  return closed;
}

// From the page's start to the farm, as a player does: the advice, the start screen's button,
// the loading screen.
async function startToFarm(page) {
  await waitForRunning(page);
  await clickButton(page, "BtnStart", { timeoutMs: START_TIMEOUT_MS });
  return waitForPhase(page, "farm");
}

// Where a finger puts the joystick down: below the farmer, where no panel is.
async function fingerHome(page) {
  const box = await page.locator("#canvas").boundingBox();
  return { box, x: box.x + box.width * 0.5, y: box.y + box.height * 0.6, reach: box.width * 0.2 };
}

function zoneOf(q, child) {
  if (!q.object || !q.object.found) return null;
  return child ? q.object.children.find((c) => c.name === child) || null : q.object;
}

function feetInside(farmer, zone) {
  const z = zone.zone;
  return Math.abs(farmer.x - z.cx) <= z.sx / 2 && Math.abs(farmer.z - z.cz) <= z.sz / 2;
}

// Drags the joystick until the farmer stands in the trigger zone of `path` (or of its child
// `child`), aiming along the game's walkable path. Screen right steers along world x, screen
// up along world z. Every wait here is in the game's time: a slow machine walks as far per
// game second as a fast one.
async function walkInto(page, path, child = null, timeoutMs = 45000) {
  const home = await fingerHome(page);
  const label = child ? `${path}/${child}` : path;
  // A building that has just opened (a plot paid for) switches its zone on a moment later.
  await waitFor(page, `${label}'s trigger zone`, async () => {
    const zone = zoneOf(await debug(page, { object: path }), child);
    return zone && zone.zone;
  }, 20000).catch(() => null);
  const timer = gameTimer(page, timeoutMs);
  let down = false;
  let heading = null;
  const trace = [];
  let touchingSince = 0;
  let last = null;
  let lastMoveAt = null;
  let frozenSince = 0;
  const lift = async () => {
    if (down) await page.mouse.up();
    down = false;
  };
  try {
    while (!(await timer.over())) {
      const q = await debug(page, { object: path });
      const now = q.time * 1000;
      const zone = zoneOf(q, child);
      check(q.farmer, `the farmer is not on the farm (phase ${q.phase})`);
      if (!zone || !zone.zone) {
        // Still opening: the player waits by it.
        trace.push(`${label} has no trigger zone yet`);
        if (trace.length > 8) trace.shift();
        await lift();
        await page.waitForTimeout(100);
        continue;
      }
      if (zone.touching) {
        touchingSince = touchingSince || now;
        if (feetInside(q.farmer, zone) || now - touchingSince > 600) return q.farmer;
      } else {
        touchingSince = 0;
      }
      if (lastMoveAt === null || (last && Math.hypot(q.farmer.x - last.x, q.farmer.z - last.z) > 0.05))
        lastMoveAt = now;
      last = q.farmer;
      // A panel that opened on the way (the level-up after a harvest) holds the controls: the
      // player closes it and walks on.
      frozenSince = q.frozen ? frozenSince || now : 0;
      if ((q.panels || []).some((p) => pressable(p.close)) && now - frozenSince > 1000) {
        await lift();
        await frames(page, 2);
        trace.push(`closed ${(await closeFreezingPanels(page)).join(", ")}`);
        frozenSince = 0;
        lastMoveAt = null;
        continue;
      }
      // A finger held while the game froze the controls (a camera move) is lifted and put
      // down again.
      if (down && now - lastMoveAt > 1500) {
        await lift();
        lastMoveAt = null;
      }
      trace.push(`farmer ${q.farmer.x.toFixed(2)},${q.farmer.z.toFixed(2)} aim ` +
        `${zone.aim.x.toFixed(2)},${zone.aim.z.toFixed(2)} touching ${zone.touching} frozen ${q.frozen}` +
        ` panels [${(q.panels || []).map((p) => p.name).join(", ")}]`);
      if (trace.length > 8) trace.shift();
      let dx = zone.aim.x - q.farmer.x;
      let dz = zone.aim.z - q.farmer.z;
      const len = Math.hypot(dx, dz) || 1;
      dx /= len;
      dz /= len;
      // The joystick floats: it sits down where the finger lands and its base trails a finger
      // dragged past its reach. A new heading is a new press, so the base is where the finger
      // went down and the handle points exactly along the heading.
      if (down && heading && dx * heading.dx + dz * heading.dz < Math.cos(Math.PI / 9)) {
        await lift();
        await frames(page, 1);
      }
      if (!down) {
        await page.mouse.move(home.x, home.y);
        await page.mouse.down();
        down = true;
        // The press must be seen on a frame of its own before the finger moves.
        await frames(page, 2);
        heading = { dx, dz };
        await page.mouse.move(home.x + dx * home.reach, home.y - dz * home.reach, { steps: 2 });
      }
      await frames(page, 2);
    }
    throw new Failure(`the farmer did not reach ${label} within ${timeoutMs / 1000} s of game time; ` +
      `last steps:\n       ` + trace.join("\n       "));
  } finally {
    await lift();
    await frames(page, 3).catch(() => {});
  }
}

// Walks over every plot of the field, as the farmer does to harvest or sow it.
async function sweep(page, path) {
  const q = await debug(page, { object: path });
  check(q.object && q.object.found, `no object at ${path}`);
  for (const plot of q.object.children) await walkInto(page, path, plot.name);
}

async function savedOf(page, prefix) {
  return (await debug(page, { save: prefix })).save;
}

// A phone held upright: the screen of a common Android phone, touch, its pixel ratio.
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };

// The page's hint for a phone on its side, in each language it speaks.
const TURN_TEXTS = {
  zh: "请把手机竖过来玩",
  en: "Turn your phone upright to play",
  vi: "Hãy xoay dọc điện thoại để chơi",
};

function turnHintShown(page) {
  return page.locator("#turn").isVisible();
}

function canvasBuffer(page) {
  return page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { width: c.width, height: c.height };
  });
}

// Every letter of Vietnamese, with each tone, so a translation never meets a missing glyph.
const VIETNAMESE = "aàáảãạăằắẳẵặâầấẩẫậbcdđeèéẻẽẹêềếểễệghiìíỉĩịklmnoòóỏõọôồốổỗộơờớởỡợpqrstuùúủũụưừứửữựvxyỳýỷỹỵ₫";
const PRINTABLE_ASCII = String.fromCharCode(...Array.from({ length: 95 }, (_, i) => 32 + i));

// What the game can show: every string of its data files, its keyed texts and the texts its
// code draws (string literals outside ASCII; the ASCII ones are all covered above).
function gameTexts() {
  const root = join(here, "..", "..");
  const texts = [];
  const strings = (v) => {
    if (typeof v === "string") texts.push(v);
    else if (Array.isArray(v)) v.forEach(strings);
    else if (v && typeof v === "object") Object.entries(v).forEach(([k, x]) => { texts.push(k); strings(x); });
  };
  const walk = (dir, visit) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path, visit);
      else visit(path);
    }
  };
  walk(join(root, "data"), (path) => {
    if (path.endsWith(".json")) strings(JSON.parse(readFileSync(path, "utf8")));
    else if (path.endsWith(".txt")) texts.push(readFileSync(path, "utf8"));
  });
  walk(join(root, "src"), (path) => {
    if (!/\.(cpp|h)$/.test(path)) return;
    for (const m of readFileSync(path, "utf8").matchAll(/"((?:[^"\\\n]|\\.)*)"/g)) {
      if (/[^\x00-\x7f]/.test(m[1])) texts.push(m[1]);
    }
  });
  return texts;
}

// The build's last step on a site folder: the service worker's file list and version, and the
// compressed copies.
function finishSite(dir) {
  const tool = join(here, "..", "tools", "finish_site.py");
  const worker = join(here, "..", "sw.js");
  const run = spawnSync("python3", [tool, "--site", dir, "--worker", worker], { encoding: "utf8" });
  check(run.status === 0, `finish_site.py failed: ${run.stderr}`);
}

// web/tools/serve.py on the site folder, at a free port.
function startSiteServer() {
  return new Promise((ok, fail) => {
    const child = spawn("python3", [join(here, "..", "tools", "serve.py"), "--site", site, "--port", "0"],
      { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /127\.0\.0\.1:(\d+)/.exec(out);
      if (m) ok({ port: Number(m[1]), stop: () => child.kill() });
    });
    child.on("error", fail);
    child.on("exit", (code) => fail(new Failure(`serve.py exited with ${code}: ${out}`)));
  });
}

// One GET with the path sent exactly as given and the body as the server sent it.
function rawGet(port, path, headers) {
  return new Promise((ok, fail) => {
    const req = httpRequest({ host: "127.0.0.1", port, path, headers }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on("error", fail);
    req.end();
  });
}

// --- the tutorial, as a new player plays it --------------------------------------------------

// What the mission panel reads for each tutorial mission, to a Chinese-language player.
const MISSION_TEXTS = ["种植小麦", "收获小麦", "建造鸡舍", "收集鸡蛋", "建造面包机", "收集面包",
                       "卖订单", "卖给客户", "访问你的房子"];

// The tutorial's pictures, one per mission: under --screenshots DIR, else in the build folder.
const tutorialShots = args.screenshots || join(here, "..", "..", "build", "web-tutorial");

async function keepShot(page, name) {
  mkdirSync(tutorialShots, { recursive: true });
  writeFileSync(join(tutorialShots, `${name}.png`), await page.locator("#canvas").screenshot());
}

// A step back out of a zone with the keyboard: `key` held for `ms` of the game's time.
async function stepAway(page, key = "s", ms = 700) {
  await page.keyboard.down(key);
  const timer = gameTimer(page, ms);
  while (!(await timer.over())) await page.waitForTimeout(30);
  await page.keyboard.up(key);
  await frames(page, 3);
}

async function missionId(page) {
  const q = await debug(page);
  return q.mission ? q.mission.id : -1;
}

async function waitMission(page, id, timeoutMs = 20000) {
  await waitFor(page, `mission ${id}`, async () => (await missionId(page)) >= id, timeoutMs);
}

// The action `name` at the zone of `path`: taken when offered, else the farmer walks out and in
// again, as a player does when a button does not show.
async function actAt(page, path, name, tries = 3) {
  for (let i = 0; i < tries; ++i) {
    await walkInto(page, path);
    const offered = await waitFor(page, `the ${name} offer`, async () =>
      pressable((await debug(page, { action: name })).action), 3000).catch(() => false);
    if (offered) {
      await takeAction(page, name);
      return;
    }
    await stepAway(page);
  }
  throw new Failure(`${path} never offered ${name}`);
}

// Stands in a plot's zone until its price is paid and it opens.
async function buyPlot(page, plot) {
  await walkInto(page, plot);
  await waitFor(page, `the ${plot} plot paid`, async () =>
    Object.keys(await savedOf(page, `UnlockItem${plot}`)).length > 0, 20000);
}

// Between steps: the loading screen and any camera flight over, the farmer is on the screen,
// the mission panel is up and names the current mission, and a guide arrow shows the way; once
// the tutorial is done, no arrow is left. The first time a mission is met, its picture is kept.
async function checkStep(page, label, seen) {
  let last = null;
  const q = await waitFor(page, `${label}: the farmer in view and the panel on the current mission`,
    async () => {
      last = await debug(page);
      // A panel that came up meanwhile (the level-up) is closed, as a player closes it.
      if ((last.panels || []).some((p) => pressable(p.close))) {
        await closeFreezingPanels(page);
        return null;
      }
      const m = last.mission;
      if (!m || last.loading || last.frozen || !last.farmerScreen || !last.farmerScreen.inView) return null;
      if (m.id >= MISSION_TEXTS.length) return !m.guide.edge && !m.guide.arrow3D ? last : null;
      const named = m.shown && m.text === MISSION_TEXTS[m.id];
      return named && (m.guide.edge || m.guide.arrow3D) ? last : null;
    }, 8000).catch(() => {
      throw new Failure(`${label}: ${JSON.stringify({ farmer: last && last.farmerScreen, frozen: last && last.frozen,
        mission: last && last.mission })}`);
    });
  if (!seen.has(q.mission.id)) {
    seen.add(q.mission.id);
    await keepShot(page, `tutorial_mission${q.mission.id}`);
  }
  return q;
}

const cases = [
  {
    name: "the page loads and the start screen renders",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await waitForRunning(page);
      // The advice screen first, then the start screen with its button.
      await waitFor(page, "the start button showing", async () =>
        pressable((await debug(page, { button: "BtnStart" })).button));
      await waitForRunning(page);
      const image = await canvasPixels(page, "web_start");
      check(image.width > 100 && image.height > 100, `canvas is ${image.width}x${image.height}`);
      // Portrait 9:16 whatever the window.
      const ratio = image.width / image.height;
      check(Math.abs(ratio - 9 / 16) < 0.02, `canvas ratio is ${ratio.toFixed(3)}, not 9:16`);
      const histogram = colourHistogram(image);
      const total = image.width * image.height;
      const [topColour, topCount] = histogram[0];
      check(topCount < total * 0.9,
        `${Math.round(100 * topCount / total)}% of the canvas is one colour (${topColour.join(",")})`);
      const colours = distinctColours(image);
      check(colours >= 12, `the start screen shows only ${colours} colours: it is not drawn`);
      // Sound may only start inside a gesture: the first click starts it.
      check(!page.kestra.log.some((l) => l.includes("sound started")), "sound started before any gesture");
      const box = await page.locator("#canvas").boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.3);
      await waitForRunning(page);
      check(page.kestra.log.some((l) => l.includes("OpenAlAudioDevice: sound started")),
        "the first click did not start the sound");
      // Off device: no kestraHost, so the page has no way to call the game back.
      check(await page.evaluate(() => typeof Module.kestraHostCallback === "undefined"),
        "Module.kestraHostCallback exists although the page defines no kestraHost");
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "on a touch screen the first tap starts the sound",
    async run(browser, url) {
      const page = await openPage(browser, url, {
        contextOptions: { hasTouch: true, isMobile: true, deviceScaleFactor: 2 },
      });
      await waitForRunning(page);
      const box = await page.locator("#canvas").boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height * 0.3);
      await waitForRunning(page);
      check(page.kestra.log.some((l) => l.includes("OpenAlAudioDevice: sound started")),
        "the first tap did not start the sound");
      // The drawing buffer follows the device's pixel ratio up to its cap of 1.5.
      const size = await page.evaluate(() => [document.getElementById("canvas").width,
                                              document.getElementById("canvas").clientWidth]);
      check(size[0] === Math.round(size[1] * 1.5), `drawing buffer ${size[0]} px for ${size[1]} CSS px at ratio 2`);
      // A tap where the game draws the start button starts the game.
      const b = (await waitFor(page, "the start button showing", async () => {
        const q = await debug(page, { button: "BtnStart" });
        return pressable(q.button) ? q : null;
      })).button;
      await page.touchscreen.tap(box.x + b.cx, box.y + b.cy);
      await waitFor(page, "leaving the start screen", async () => (await debug(page)).phase !== "MainUI", 10000);
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "the start screen's exit ends the game and the page says goodbye",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await waitForRunning(page);
      await clickButton(page, "BtnExit", { timeoutMs: START_TIMEOUT_MS });
      await waitForState(page, "closed");
      check(await page.locator("#message").isVisible(), "no closing message shows");
      const text = await page.locator("#message").innerText();
      check(text.includes("closed"), `the page reads "${text}"`);
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "start leads to the farm, where a drag on the canvas moves the farmer",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await waitForRunning(page);
      await clickButton(page, "BtnStart", { timeoutMs: START_TIMEOUT_MS });
      // The loading screen comes between the start screen and the farm.
      await waitFor(page, "the loading screen", async () => {
        const q = await debug(page);
        return q.phase === "loading" || q.loading;
      }, 10000);
      const farm = await waitForPhase(page, "farm");
      check(farm.farmer, "the farm is up but there is no farmer");
      const before = farm.farmer;
      // Up the screen is further along world z; the finger holds for a second.
      const home = await fingerHome(page);
      await page.mouse.move(home.x, home.y);
      await page.mouse.down();
      await page.waitForTimeout(60);
      await page.mouse.move(home.x, home.y - home.reach, { steps: 5 });
      await page.waitForTimeout(1000);
      const during = (await debug(page)).farmer;
      await page.mouse.up();
      const moved = Math.hypot(during.x - before.x, during.z - before.z);
      check(moved > 0.5, `the farmer moved ${moved.toFixed(2)} for a one-second drag`);
      check(during.z > before.z, `a drag up the screen took the farmer from z ${before.z} to ${during.z}`);
      // Let go, he stops.
      await page.waitForTimeout(400);
      const stopped = (await debug(page)).farmer;
      await page.waitForTimeout(400);
      const after = (await debug(page)).farmer;
      check(Math.hypot(after.x - stopped.x, after.z - stopped.z) < 0.05, "the farmer walks on after the finger is lifted");
      const image = await canvasPixels(page);
      check(distinctColours(image) >= 12, "the farm is not drawn");
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "the tutorial field is harvested and sown by walking and the action panel; a reload keeps it",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await startToFarm(page);
      const field = "Field_1";
      const statusOf = async () => Object.values(await savedOf(page, "statusField"))[0];
      // The tutorial field starts ripe.
      await walkInto(page, field);
      await takeAction(page, "Harvest");
      await sweep(page, field);
      await waitFor(page, "the field being harvested", async () => (await statusOf()) === "free", 10000)
        .catch(async (e) => {
          throw new Failure(`${e.message}; saved ${JSON.stringify(await savedOf(page, ""))}`);
        });
      // The first harvest completes the first mission: its level-up panel is closed first.
      const levelUp = await waitFor(page, "the level-up panel", async () => {
        const q = await debug(page, { button: "UILevelUp/Panel/BtnClose" });
        return pressable(q.button) ? q.button : null;
      }, 10000).catch(() => null);
      if (levelUp) {
        await page.waitForTimeout(500);
        const image = await canvasPixels(page, "web_panel");
        check(distinctColours(image) >= 12, "the level-up panel is not drawn");
        await clickButton(page, "UILevelUp/Panel/BtnClose");
      }
      await walkInto(page, field);
      await takeAction(page, "Seed");
      await sweep(page, field);
      // Sown: every plot holds its crop again and the field grows (the tutorial's first growth
      // takes two seconds, after which it is ripe once more).
      const sown = await waitFor(page, "the field being sown", async () => {
        const save = await debug(page, { save: "" });
        const status = Object.entries(save.save).find(([k]) => k.startsWith("statusField"));
        const crops = Object.entries(save.save).filter(([k]) => k.startsWith("StatusItemOnField"));
        const grown = status && (status[1] === "growing" || status[1] === "havest");
        return grown && crops.length > 0 && crops.every(([, v]) => v === "True") ? { status, crops } : null;
      }, 10000).catch(async (e) => {
        throw new Failure(`${e.message}; saved ${JSON.stringify(await savedOf(page, ""))}`);
      });
      const key = sown.status[0];
      const crop = sown.crops[0][0];
      // Grown, the field stays ripe until it is harvested: the state to keep over a reload.
      await waitFor(page, "the sown field growing ripe", async () => (await statusOf()) === "havest", 10000);
      const status = "havest";
      await page.waitForTimeout(500);
      await canvasPixels(page, "web_farm");
      check(await readSaved(page, key) === `s:${status}`,
        `localStorage holds ${key} = ${await readSaved(page, key)}, not the grown field`);
      check(await readSaved(page, crop) === "s:True", `localStorage holds ${crop} = ${await readSaved(page, crop)}`);

      // What the harvest and the sowing wrote: the field, its plots, the harvested wheat and
      // the mission it completed.
      const before = (await debug(page, { save: "" })).save;
      const kept = Object.keys(before).filter((k) => k === key || k.startsWith("StatusItemOnField") ||
        k === "TotalProduct0" || k === "IdMissionCurrent");
      check(kept.includes("TotalProduct0") && kept.includes("IdMissionCurrent"),
        `the harvest saved no product count or mission (${JSON.stringify(before)})`);
      const stored = {};
      for (const k of kept) stored[k] = await readSaved(page, k);

      await page.reload();
      await waitForRunning(page);
      await waitForPhase(page, "MainUI");
      const back = (await debug(page, { save: "" })).save;
      for (const k of kept) {
        check(await readSaved(page, k) === stored[k], `after a reload localStorage holds ${k} = ${await readSaved(page, k)}, not ${stored[k]}`);
        // The game reads it back from the page's storage.
        check(back[k] === before[k], `after a reload the game reads ${k} = ${back[k]}, not ${before[k]}`);
      }
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "a reload keeps the save: the start count goes up by one per load",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await waitForRunning(page);
      // The start scene counts the start.
      await waitForPhase(page, "MainUI");
      check(await readSaved(page, "CountPlayGame") === "i:1",
        `first start saved CountPlayGame as ${await readSaved(page, "CountPlayGame")}`);
      for (const expected of ["i:2", "i:3"]) {
        await page.reload();
        await waitForRunning(page);
        await waitForPhase(page, "MainUI");
        const saved = await readSaved(page, "CountPlayGame");
        check(saved === expected, `after a reload CountPlayGame is ${saved}, expected ${expected}`);
      }
      await page.kestra.context.close();
    },
  },
  {
    name: "an unreadable saved value reads as its default",
    async run(browser, url) {
      // Planted before the game starts, as a hand-edited or damaged save would be.
      const page = await openPage(browser, url, {
        initScript: () => {
          if (!sessionStorage.getItem("planted")) {
            sessionStorage.setItem("planted", "1");
            localStorage.setItem("kestra:CountPlayGame", "i:12x");
          }
        },
      });
      await waitForRunning(page);
      await waitForPhase(page, "MainUI");
      const saved = await readSaved(page, "CountPlayGame");
      check(saved === "i:1", `CountPlayGame is ${saved}: the broken value was not read as 0`);
      check(page.kestra.log.some((l) => l.includes("CountPlayGame is unreadable")),
        "no log line names the unreadable value");
      await page.kestra.context.close();
    },
  },
  {
    name: "a batch of changes the last run left half kept is finished at the next start",
    async run(browser, url) {
      // As a tab killed between the keys of one deed leaves it: the batch record written, the
      // first of its keys applied, the second not.
      const page = await openPage(browser, url, {
        initScript: () => {
          if (!sessionStorage.getItem("planted")) {
            sessionStorage.setItem("planted", "1");
            localStorage.setItem("kestra:CountPlayGame", "i:4");
            localStorage.setItem("kestra~batch", JSON.stringify({ TotalProduct8: "i:0", Gold: "s:512" }));
            localStorage.setItem("kestra:TotalProduct8", "i:0");
            localStorage.setItem("kestra:Gold", "s:400");
          }
        },
      });
      await waitForRunning(page);
      await waitForPhase(page, "MainUI");
      check(await readSaved(page, "Gold") === "s:512", `Gold is ${await readSaved(page, "Gold")}`);
      check(await readSaved(page, "TotalProduct8") === "i:0", "the batch's first key changed");
      check(await page.evaluate(() => localStorage.getItem("kestra~batch")) === null,
        "the batch record is still there");
      await page.kestra.context.close();
    },
  },
  {
    name: "the host bridge calls window.kestraHost by name and takes its callbacks",
    async run(browser, url) {
      const page = await openPage(browser, url, {
        initScript: () => {
          window.kestraHost = {
            calls: [],
            getChannel() { this.calls.push("getChannel"); return "overseas"; },
          };
        },
      });
      await waitForRunning(page);
      const calls = await page.evaluate(() => window.kestraHost.calls);
      check(calls.includes("getChannel"), `the host got ${JSON.stringify(calls)}, no getChannel`);
      check(page.kestra.log.some((l) => l.includes("getChannel：overseas")),
        "the game did not take the host's channel answer");
      await page.evaluate(() => Module.kestraHostCallback("budan", "7"));
      await page.waitForFunction(() => localStorage.getItem("kestra:budan7") === "i:1", null, { timeout: 5000 })
        .catch(() => { throw new Failure("budan(\"7\") from the page did not save budan7 = 1"); });
      await page.kestra.context.close();
    },
  },
  {
    name: "the page going hidden pauses the game, which saves its exit time",
    async run(browser, url) {
      const page = await openPage(browser, url);
      // The exit time belongs to the game's interface, which is up on the farm.
      await startToFarm(page);
      // Only the browser's copy is removed: the game writes it again when it pauses.
      await page.evaluate(() => localStorage.removeItem("kestra:TimeExit"));
      await page.evaluate(() => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
        document.dispatchEvent(new Event("visibilitychange"));
      });
      const saved = await readSaved(page, "TimeExit");
      check(saved !== null && saved.startsWith("s:") && saved.length > 2,
        `TimeExit after hiding is ${saved}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "closing the tab quits the game, which saves its exit time",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await startToFarm(page);
      await page.evaluate(() => localStorage.removeItem("kestra:TimeExit"));
      await page.close({ runBeforeUnload: true });
      // Any page of the same origin sees the save; this one is not the game.
      const other = await page.kestra.context.newPage();
      await other.goto(url + "no-such-page");
      const saved = await other.evaluate(() => localStorage.getItem("kestra:TimeExit"));
      check(saved !== null && saved.startsWith("s:") && saved.length > 2,
        `TimeExit after closing is ${saved}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "a full localStorage is told to the player, kept in memory and saved once there is room",
    async run(browser, url) {
      const page = await openPage(browser, url, {
        initScript: () => {
          const setItem = Storage.prototype.setItem;
          window.kestraStorageFull = true;
          Storage.prototype.setItem = function (key, value) {
            if (window.kestraStorageFull && String(key).startsWith("kestra:"))
              throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
            return setItem.call(this, key, value);
          };
        },
      });
      await waitForRunning(page);
      // The start scene is the first to save.
      await waitForPhase(page, "MainUI");
      check(page.kestra.log.some((l) => l.includes("refused to save") && l.includes("QuotaExceededError")),
        "no log line tells of the refused save");
      const notice = async (text) => waitFor(page, `the notice "${text}"`, async () =>
        ((await debug(page)).notice || {}).text === text, 10000);
      await notice("Progress cannot be saved right now. The game keeps it and tries again.");
      check(await readSaved(page, "CountPlayGame") === null, "a refused value reached the storage");
      // Room again: the next retry keeps what waited, and the player hears of it.
      await page.evaluate(() => { window.kestraStorageFull = false; });
      await notice("Progress is saved again.");
      check(await readSaved(page, "CountPlayGame") === "i:1",
        `after the retry CountPlayGame is ${await readSaved(page, "CountPlayGame")}`);
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      check(await page.evaluate(() => document.body.dataset.state) === "running", "the game stopped");
      await page.kestra.context.close();
    },
  },
  {
    name: "a second tab is refused while the first holds the save",
    async run(browser, url) {
      const first = await openPage(browser, url);
      await waitForRunning(first);
      await waitForPhase(first, "MainUI");
      const second = await first.kestra.context.newPage();
      await second.goto(url);
      await waitForState(second, "save-in-use");
      const text = await second.locator("#message").innerText();
      check(await second.locator("#message").isVisible(), "the second tab shows no message");
      check(text.includes("already open in another tab"), `the second tab reads "${text}"`);
      check(await readSaved(first, "CountPlayGame") === "i:1", "the second tab counted a start");
      // Once the first tab is gone the save is free.
      await first.close();
      await second.reload();
      await waitForRunning(second);
      await waitForPhase(second, "MainUI");
      check(await readSaved(second, "CountPlayGame") === "i:2",
        `the freed tab's start count is ${await readSaved(second, "CountPlayGame")}`);
      await first.kestra.context.close();
    },
  },
  {
    // About three minutes: the game runs in real time, and the player waits for crops, hens and
    // bread as a player does (the tutorial keeps those waits at two seconds, the bread is
    // finished with a gem and the last eggs with the video, which plays at once off device).
    name: "a new player plays the whole tutorial with taps, drags and keys",
    async run(browser, url) {
      // A Chinese-language player: the mission panel reads the missions' own words.
      const page = await openPage(browser, url, { contextOptions: { hasTouch: true, locale: "zh-CN" } });
      page.kestra.touch = true;
      const seen = new Set();
      await startToFarm(page);
      await checkStep(page, "the farm", seen);

      // Missions 0 and 1: the tutorial field starts ripe; harvest it, sow it, harvest again.
      await actAt(page, "Field_1", "Harvest");
      await sweep(page, "Field_1");
      await closeFreezingPanels(page);
      await actAt(page, "Field_1", "Seed");
      await sweep(page, "Field_1");
      await waitMission(page, 1);
      await stepAway(page);
      await checkStep(page, "the field sown", seen);
      await actAt(page, "Field_1", "Harvest");
      await sweep(page, "Field_1");
      await waitMission(page, 2);
      await closeFreezingPanels(page);
      await stepAway(page);
      await checkStep(page, "the wheat harvested", seen);

      // Mission 2: buy the hen house's plot, feed the hens.
      await buyPlot(page, "HenHouse");
      await actAt(page, "HenPen", "AnimalEat");
      await waitMission(page, 3);
      await checkStep(page, "the hens fed", seen);

      // Mission 3: two collections of three eggs; a third, sped up by the video, for the order.
      for (let round = 0; round < 2; ++round) {
        await actAt(page, "HenPen", "AnimalHarvest");
        if (round === 0) await actAt(page, "HenPen", "AnimalEat");
      }
      await waitMission(page, 4);
      await closeFreezingPanels(page);
      await actAt(page, "HenPen", "AnimalEat");
      await actAt(page, "HenPen", "ReduceTimeAnimalAds");
      await actAt(page, "HenPen", "AnimalHarvest");
      await stepAway(page);
      await checkStep(page, "the eggs collected", seen);

      // Mission 4: buy the bakery's plot; standing in it, the bakery opens its panel.
      await buyPlot(page, "Machine_Bakery");
      await clickButton(page, "Row0/Unlock/BtnProduce", { timeoutMs: 15000 });
      await waitMission(page, 5);
      // The bakery's panel stays up for this one: the mission card still names it over the farm.
      await waitFor(page, "the mission card on the first bread", async () => {
        const m = (await debug(page)).mission;
        return m.shown && m.text === MISSION_TEXTS[5];
      }, 5000);
      await keepShot(page, "tutorial_mission5");
      // Mission 5: the first bread, finished with a gem; collecting it closes the panel.
      await clickButton(page, "Row0/Unlock/BtnUseGem");
      await clickButton(page, "Row0/Unlock/BtnHarvest", { timeoutMs: 10000 });
      await waitMission(page, 6);
      await closeFreezingPanels(page);
      await checkStep(page, "the first bread", seen);

      // Mission 6: deliver the first order at the order house.
      await walkInto(page, "OderHouse");
      await clickButton(page, "ItemOder0/BtnClaim");
      await waitMission(page, 7);
      await closeFreezingPanels(page);
      await stepAway(page);
      await checkStep(page, "the order delivered", seen);

      // Mission 7: the tutorial customer comes to the road; sell it its eggs.
      await waitFor(page, "the tutorial customer", async () =>
        (await debug(page, { object: "customer0" })).object.found, 20000);
      await walkInto(page, "customer0");
      await clickButton(page, "UICustomer/Edge/Box/BtnSell");
      await waitMission(page, 8);
      await checkStep(page, "the customer served", seen);

      // Mission 8: visit the house.
      await walkInto(page, "MainHouse");
      await waitMission(page, 9);
      await checkStep(page, "the tutorial done", seen);
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "without WebGL 2 the page says so and loads nothing",
    async run(browser, url) {
      const page = await openPage(browser, url, {
        initScript: () => {
          const original = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
            return kind === "webgl2" ? null : original.call(this, kind, ...rest);
          };
        },
      });
      await waitForState(page, "no-webgl2");
      const text = await page.locator("#message").innerText();
      check(await page.locator("#message").isVisible(), "the message is not visible");
      check(text.includes("WebGL 2"), `the message reads "${text}"`);
      check(await page.evaluate(() => !document.querySelector('script[src="kestra-farm-web.js"]')),
        "the game's script was loaded anyway");
      await page.kestra.context.close();
    },
  },
  {
    name: "a phone held upright gets the whole screen at a capped resolution; on its side the page asks to turn it",
    async run(browser, url) {
      const page = await openPage(browser, url, { contextOptions: { ...PHONE, locale: "zh-CN" } });
      await waitForRunning(page);
      const box = await page.locator("#canvas").boundingBox();
      check(box.x === 0 && box.y === 0 && box.width === 412 && box.height === 915,
        `the canvas covers ${JSON.stringify(box)} of a 412x915 screen`);
      // Ratio 2.625 is drawn at 1.5, and the game's interface and input see that picture.
      const buffer = await canvasBuffer(page);
      check(buffer.width === 618 && buffer.height === 1373, `drawing buffer ${buffer.width}x${buffer.height}`);
      const screen = (await debug(page)).screen;
      check(screen.width === 618 && screen.height === 1373, `the game sees a ${screen.width}x${screen.height} screen`);
      check(!(await turnHintShown(page)), "the turn hint shows on a phone held upright");
      // A tap lands on the button the game draws there: touches are scaled by the capped ratio.
      const b = await waitFor(page, "the start button showing", async () => {
        const q = await debug(page, { button: "BtnStart" });
        return pressable(q.button) ? q.button : null;
      });
      await page.touchscreen.tap(box.x + b.cx, box.y + b.cy);
      await waitFor(page, "leaving the start screen", async () => (await debug(page)).phase !== "MainUI", 10000);

      await page.setViewportSize({ width: 915, height: 412 });
      await waitFor(page, "the turn hint", () => turnHintShown(page), 5000);
      const text = await page.locator("#turn-text").innerText();
      check(text === TURN_TEXTS.zh, `a Chinese phone on its side reads "${text}"`);
      // Upright again, the hint goes and the picture takes the whole screen again.
      await page.setViewportSize({ width: 412, height: 915 });
      await waitFor(page, "the hint going", async () => !(await turnHintShown(page)), 5000);
      await waitFor(page, "the picture filling the screen again", async () => {
        const now = await canvasBuffer(page);
        return now.width === 618 && now.height === 1373;
      }, 5000);
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "the turn hint speaks the player's language; a desktop window gets a portrait column and no hint",
    async run(browser, url) {
      const sideways = { ...PHONE, viewport: { width: 915, height: 412 } };
      const rows = [
        { locale: "zh-CN", options: sideways, hint: TURN_TEXTS.zh },
        { locale: "en-GB", options: sideways, hint: TURN_TEXTS.en },
        { locale: "vi-VN", options: sideways, hint: TURN_TEXTS.vi },
        // The game's texts are Chinese unless told otherwise; so is the page's.
        { locale: "fr-FR", options: sideways, hint: TURN_TEXTS.zh },
        // The language chosen in the game's settings wins over the browser's.
        { locale: "en-GB", options: sideways, saved: "s:vi", hint: TURN_TEXTS.vi },
        { locale: "vi-VN", options: sideways, saved: "s:zh", hint: TURN_TEXTS.zh },
        { locale: "en-US", options: { viewport: { width: 1280, height: 720 } }, hint: null },
      ];
      for (const row of rows) {
        const storageState = row.saved
          ? { cookies: [], origins: [{ origin: new URL(url).origin, localStorage: [{ name: "kestra:lang", value: row.saved }] }] }
          : undefined;
        const page = await openPage(browser, url, { contextOptions: { ...row.options, locale: row.locale, storageState } });
        const shown = await turnHintShown(page);
        const text = await page.locator("#turn-text").innerText().catch(() => "");
        if (row.hint === null) {
          check(!shown, `${row.locale} with a mouse: the turn hint shows on a landscape window`);
          const box = await page.locator("#canvas").boundingBox();
          check(Math.abs(box.width / box.height - 9 / 16) < 0.01 && Math.round(box.height) === 720,
            `${row.locale} with a mouse: the canvas is ${box.width}x${box.height} in a 1280x720 window`);
        } else {
          check(shown, `${row.locale} on its side: no turn hint`);
          check(text === row.hint, `${row.locale} on its side reads "${text}", not "${row.hint}"`);
        }
        await page.kestra.context.close();
      }
    },
  },
  {
    name: "every text the game can show has a glyph in the packaged fonts",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await waitForRunning(page);
      const wanted = [...new Set([...gameTexts(), VIETNAMESE, VIETNAMESE.toUpperCase(), PRINTABLE_ASCII].join(""))]
        .filter((c) => /\P{C}/u.test(c) && !/\s/u.test(c));
      check(wanted.length > 300, `only ${wanted.length} characters gathered from the game's texts`);
      const missing = (await debug(page, { glyphs: wanted.join("") })).missingGlyphs;
      check(missing.length === 0, `no glyph for ${missing.map((c) => `${String.fromCodePoint(c)} U+${c.toString(16)}`).join(", ")}`);
      // The question can fail: a character no game text uses has no glyph.
      const rare = (await debug(page, { glyphs: "\u{1D11E}" })).missingGlyphs;
      check(rare.length === 1, `the musical G clef reads as drawn (${JSON.stringify(rare)})`);
      await page.kestra.context.close();
    },
  },
  {
    name: "the page is installable, the log is at its levels, and a reload without network plays",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await waitForRunning(page);
      const cdp = await page.kestra.context.newCDPSession(page);
      const manifest = await cdp.send("Page.getAppManifest");
      check(manifest.url.endsWith("/manifest.webmanifest"), `the page names the manifest ${manifest.url}`);
      check(manifest.errors.length === 0, `manifest errors: ${JSON.stringify(manifest.errors)}`);
      const data = JSON.parse(manifest.data);
      check(data.name && data.short_name && data.start_url && ["standalone", "fullscreen"].includes(data.display),
        `the manifest lacks what an installed app needs: ${manifest.data}`);
      // Each icon is a PNG of the size it claims; a 192 and a 512 for any purpose are there.
      const links = await page.evaluate(() => [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')]
        .map((l) => ({ src: l.href, sizes: l.sizes.value || null })));
      const icons = [...data.icons.map((i) => ({ ...i, src: new URL(i.src, manifest.url).href })), ...links];
      for (const icon of icons) {
        const res = await page.request.get(icon.src);
        check(res.ok() && res.headers()["content-type"] === "image/png", `${icon.src}: ${res.status()} ${res.headers()["content-type"]}`);
        const size = pngSize(await res.body());
        if (icon.sizes) check(`${size.width}x${size.height}` === icon.sizes, `${icon.src} is ${size.width}x${size.height}, not ${icon.sizes}`);
      }
      for (const sizes of ["192x192", "512x512"]) {
        check(data.icons.some((i) => i.sizes === sizes && (i.purpose || "any").split(" ").includes("any")),
          `no ${sizes} icon for any purpose`);
      }
      check(links.some((l) => l.sizes === "32x32"), "no favicon");
      // The service worker takes the page once the game runs, with every file of the site kept.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 })
        .catch(() => { throw new Failure("no service worker controls the page"); });
      const cached = await page.evaluate(async () => {
        const keys = await caches.keys();
        const cache = await caches.open(keys[0]);
        return { keys, files: (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)) };
      });
      check(cached.keys.length === 1, `caches ${JSON.stringify(cached.keys)}`);
      for (const f of ["index.html", "kestra-farm-web.js", "kestra-farm-web.wasm", "kestra-farm-web.data", "manifest.webmanifest", "icons/icon-192.png"])
        check(cached.files.includes(f), `the offline copy lacks ${f} (${cached.files.join(", ")})`);
      // Chromium's own verdict, but for the test browser's private profile, where nothing installs.
      const installability = await cdp.send("Page.getInstallabilityErrors").catch(() => null);
      if (installability) {
        const errors = installability.installabilityErrors.filter((e) => e.errorId !== "in-incognito");
        check(errors.length === 0, `not installable: ${JSON.stringify(errors)}`);
      }
      // The game's commentary is under debug; only its warnings and errors are at their own levels.
      const lines = page.kestra.log;
      check(lines.includes("debug: Constant Start"), `the game's commentary is not at debug level: ${lines.slice(0, 5).join(" | ")}`);
      const misfiled = lines.filter((l) => (l.startsWith("warning: ") || l.startsWith("error: ")) !==
        (l.startsWith("warning: warning: ") || l.startsWith("error: error: ")));
      check(misfiled.length === 0, `lines at the wrong level: ${misfiled.join(" | ")}`);

      await page.kestra.context.setOffline(true);
      await page.reload();
      await waitForRunning(page);
      await waitForPhase(page, "MainUI");
      check(distinctColours(await canvasPixels(page)) >= 12, "offline, the start screen is not drawn");
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "a new build reaches a returning player through a new service worker",
    async run(browser) {
      // A copy of the site, so its files can change as a new build changes them.
      const copy = mkdtempSync(join(tmpdir(), "kestra-site-"));
      cpSync(site, copy, { recursive: true });
      const server = await serve(copy);
      try {
        const url = `http://127.0.0.1:${server.address().port}/`;
        const page = await openPage(browser, url);
        await waitForRunning(page);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
        const first = await page.evaluate(() => caches.keys());
        const html = readFileSync(join(copy, "index.html"), "utf8");
        writeFileSync(join(copy, "index.html"), html.replace("</body>", "<p id=\"build-two\" hidden></p></body>"));
        finishSite(copy);
        await page.reload();
        const second = await waitFor(page, "the new build's cache", async () => {
          const keys = await page.evaluate(() => caches.keys());
          return keys.length === 1 && keys[0] !== first[0] ? keys : null;
        }, 30000);
        await page.reload();
        await waitForRunning(page);
        check(await page.locator("#build-two").count() === 1,
          `after the new build (${first[0]} to ${second[0]}) the page is still the old one`);
        await page.kestra.context.close();
      } finally {
        server.close();
        rmSync(copy, { recursive: true, force: true });
      }
    },
  },
  {
    name: "the site server sends precompressed copies to the browsers that take them",
    async run() {
      const server = await startSiteServer();
      try {
        const wasm = join(site, "kestra-farm-web.wasm");
        const rows = [
          { accept: "gzip, deflate, br", coding: "br", body: wasm + ".br" },
          { accept: "gzip", coding: "gzip", body: wasm + ".gz" },
          { accept: "br;q=0, gzip;q=0.5", coding: "gzip", body: wasm + ".gz" },
          { accept: "", coding: undefined, body: wasm },
        ];
        for (const row of rows) {
          if (!existsSync(row.body)) continue;
          const res = await rawGet(server.port, "/kestra-farm-web.wasm", { "Accept-Encoding": row.accept });
          check(res.status === 200 && res.headers["content-type"] === "application/wasm",
            `Accept-Encoding "${row.accept}": ${res.status} ${res.headers["content-type"]}`);
          check(res.headers["content-encoding"] === row.coding,
            `Accept-Encoding "${row.accept}" got Content-Encoding ${res.headers["content-encoding"]}`);
          check(res.body.equals(readFileSync(row.body)), `Accept-Encoding "${row.accept}" got other bytes than ${row.body}`);
          check(/accept-encoding/i.test(res.headers.vary || ""), "no Vary: Accept-Encoding");
          // A browser holding this copy asks again and is told it is current.
          const again = await rawGet(server.port, "/kestra-farm-web.wasm",
            { "Accept-Encoding": row.accept, "If-None-Match": res.headers.etag });
          check(again.status === 304, `a revalidation got ${again.status}`);
          // Chromium revalidates its copies by date as well.
          for (const [since, status] of [[res.headers["last-modified"], 304], ["Thu, 01 Jan 1970 00:00:00 GMT", 200]]) {
            const dated = await rawGet(server.port, "/kestra-farm-web.wasm", { "Accept-Encoding": row.accept, "If-Modified-Since": since });
            check(dated.status === status, `If-Modified-Since ${since} got ${dated.status}, not ${status}`);
          }
        }
        const manifest = await rawGet(server.port, "/manifest.webmanifest", {});
        check(manifest.headers["content-type"] === "application/manifest+json", `manifest as ${manifest.headers["content-type"]}`);
        for (const path of ["/../CMakeCache.txt", "/%2e%2e/CMakeCache.txt", "/no-such-file"]) {
          const res = await rawGet(server.port, path, {});
          check(res.status === 404, `${path} got ${res.status}`);
        }
      } finally {
        server.stop();
      }
    },
  },
];

async function main() {
  for (const f of ["index.html", "kestra-farm-web.js", "kestra-farm-web.wasm", "kestra-farm-web.data"]) {
    if (!existsSync(join(site, f)))
      skip(`${join(site, f)} is missing; build the web version first: cmake --preset web && cmake --build --preset web`);
  }
  const chromium = findChromium();
  if (!chromium) skip("no chromium found (set KESTRA_CHROMIUM or apt-get install chromium)");
  const playwright = loadPlaywright();
  if (!playwright) skip(`playwright-core is not installed: run (cd ${here} && npm ci)`);

  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const launchArgs = [
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    // These machines have no GPU: WebGL 2 runs on chromium's software rasterizer.
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  ];
  if (typeof process.getuid === "function" && process.getuid() === 0) launchArgs.push("--no-sandbox");
  const browser = await playwright.chromium.launch({ executablePath: chromium, headless: true, args: launchArgs });

  let failed = 0;
  const selected = cases.filter((c) => !args.only || c.name.includes(args.only));
  for (const c of selected) {
    const started = Date.now();
    try {
      await c.run(browser, url);
      console.log(`ok   ${c.name} (${Date.now() - started} ms)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${c.name}\n     ${e instanceof Failure ? e.message : e.stack || e}`);
      for (const ctx of browser.contexts()) {
        for (const p of ctx.pages()) {
          if (p.kestra) console.log(p.kestra.log.slice(-20).map((l) => `     | ${l}`).join("\n"));
        }
        await ctx.close();
      }
    }
  }
  await browser.close();
  server.close();
  console.log(`${selected.length - failed} of ${selected.length} browser tests passed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
