// Measures the web build as a phone plays it, in Debian's chromium headless: a 412 × 915 touch
// screen at device pixel ratio 2.625, the page's main thread slowed 4× (CDP
// Emulation.setCPUThrottlingRate) and WebGL on the software rasterizer, as these machines have
// no GPU. Not a test: it prints numbers for docs/PERFORMANCE.md.
//
//   node web/tools/phone_perf.mjs [--site DIR] [--seconds N] [--throttle R] [--repeats N]
//                                 [--viewport WxH] [--ratio R] [--json FILE]
//
// What it reports, each over --seconds of play (default 10) after a settling second:
//   load      navigation to the game running, and to the start screen's button showing;
//   fps       frames per second on the start screen, on the farm standing, and on the farm
//             with a finger held on the joystick (the farmer walking);
//   latency   a finger's drag to the first frame in which the farmer has moved, and a tap on
//             the settings button to the first frame in which its panel shows (median and
//             worst of --repeats, default 9). A frame is seen in a requestAnimationFrame
//             callback of the page right after the game's own; the screen shows it one
//             composite later.
// The game is asked where things are through Module.kestraDebug, as the browser tests do;
// while latency is measured that question is asked every frame and costs a little of it.
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const opts = {
  site: resolve(join(here, "..", "..", "build", "web", "site")),
  seconds: 10,
  throttle: 4,
  repeats: 9,
  viewport: "412x915",
  ratio: 2.625,
  json: "",
};
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, "");
  if (!(key in opts) || i + 1 >= process.argv.length) {
    console.error(`phone_perf: unknown option ${process.argv[i]} (see the head of this file)`);
    process.exit(2);
  }
  opts[key] = typeof opts[key] === "number" ? Number(process.argv[i + 1]) : process.argv[i + 1];
}
const [vw, vh] = opts.viewport.split("x").map(Number);

const playwright = createRequire(join(here, "..", "tests", "package.json"))("playwright-core");

function startServer() {
  return new Promise((ok, fail) => {
    const child = spawn("python3", [join(here, "serve.py"), "--site", opts.site, "--port", "0"],
      { stdio: ["ignore", "pipe", "ignore"] });
    child.stdout.on("data", (d) => {
      const m = /127\.0\.0\.1:(\d+)/.exec(String(d));
      if (m) ok({ url: `http://127.0.0.1:${m[1]}/`, stop: () => child.kill() });
    });
    child.on("error", fail);
  });
}

const debug = (page, request = {}) => page.evaluate((r) => Module.kestraDebug(r), request);

async function until(page, what, test, timeoutMs = 90000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const v = await test();
    if (v) return v;
    await page.waitForTimeout(100);
  }
  throw new Error(`phone_perf: ${what} did not happen within ${timeoutMs / 1000} s`);
}

function pressable(b) {
  return b && b.found && b.visible && b.interactable && b.reachable;
}

// Frames the page draws in `seconds`, counted by requestAnimationFrame, with the longest gap.
function countFrames(page, seconds) {
  return page.evaluate((s) => new Promise((ok) => {
    const times = [];
    const tick = (t) => {
      times.push(t);
      if (t - times[0] < s * 1000) requestAnimationFrame(tick);
      else {
        let worst = 0;
        for (let i = 1; i < times.length; ++i) worst = Math.max(worst, times[i] - times[i - 1]);
        ok({ fps: (times.length - 1) / ((times[times.length - 1] - times[0]) / 1000), worstMs: worst });
      }
    };
    requestAnimationFrame(tick);
  }), seconds);
}

// Touch events through CDP, so a finger can be held and dragged (Playwright's touchscreen only
// taps). Coordinates are CSS pixels of the page.
function finger(cdp) {
  const send = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  return {
    down: (x, y) => send("touchStart", [{ x, y, id: 1 }]),
    move: (x, y) => send("touchMove", [{ x, y, id: 1 }]),
    up: () => send("touchEnd", []),
  };
}

// From an input event (already dispatched) to the first frame whose game state passes `seen`
// (a function of the debug answer, evaluated in the page): milliseconds, measured in the page.
function armWatch(page, eventType, request, seenSource) {
  return page.evaluate(({ eventType, request, seenSource }) => {
    const seen = new Function("q", "start", `return (${seenSource})(q, start);`);
    const start = Module.kestraDebug(request);
    window.kestraWatch = new Promise((ok) => {
      let t0 = null;
      window.addEventListener(eventType, (e) => { t0 = performance.now(); }, { capture: true, once: true });
      const tick = () => {
        if (t0 !== null && seen(Module.kestraDebug(request), start)) ok(performance.now() - t0);
        else requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
  }, { eventType, request, seenSource });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  const server = await startServer();
  const browser = await playwright.chromium.launch({
    executablePath: process.env.KESTRA_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
      ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
  const context = await browser.newContext({
    viewport: { width: vw, height: vh }, deviceScaleFactor: opts.ratio, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: opts.throttle });
  const result = { options: opts };
  try {
    const t0 = Date.now();
    await page.goto(server.url);
    await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 120000 });
    result.runningMs = Date.now() - t0;
    const start = await until(page, "the start button", async () => {
      const q = await debug(page, { button: "BtnStart" });
      return pressable(q.button) ? q.button : null;
    });
    result.startScreenMs = Date.now() - t0;
    result.buffer = await page.evaluate(() => [canvas.width, canvas.height].join("x"));
    await page.waitForTimeout(1000);
    result.startScreen = await countFrames(page, opts.seconds);

    const box = await page.locator("#canvas").boundingBox();
    const touch = finger(cdp);
    await touch.down(box.x + start.cx, box.y + start.cy);
    await touch.up();
    await until(page, "the farm", async () => {
      const q = await debug(page);
      return q.phase === "farm" && !q.loading && !q.frozen;
    });
    await page.waitForTimeout(1500);
    result.farmStanding = await countFrames(page, opts.seconds);

    // A finger held on the joystick, pushed up and down the screen so the farmer walks the
    // path back and forth.
    const home = { x: box.x + box.width * 0.5, y: box.y + box.height * 0.6, reach: box.width * 0.2 };
    await touch.down(home.x, home.y);
    await page.waitForTimeout(100);
    const walking = countFrames(page, opts.seconds);
    const endAt = Date.now() + opts.seconds * 1000;
    for (let up = true; Date.now() < endAt; up = !up) {
      await touch.move(home.x, home.y + (up ? -home.reach : home.reach));
      await page.waitForTimeout(1500);
    }
    result.farmWalking = await walking;
    await touch.up();
    await page.waitForTimeout(800);

    // Drag to the farmer moving: each time a new press, then one move past the joystick's
    // dead zone.
    const walks = [];
    for (let i = 0; i < opts.repeats; ++i) {
      await touch.down(home.x, home.y);
      await page.waitForTimeout(250);
      await armWatch(page, "touchmove", {},
        "(q, s) => q.farmer && Math.hypot(q.farmer.x - s.farmer.x, q.farmer.z - s.farmer.z) > 0.001");
      await touch.move(home.x + (i % 2 ? home.reach : -home.reach), home.y);
      walks.push(await page.evaluate(() => window.kestraWatch));
      await page.waitForTimeout(300);
      await touch.up();
      await page.waitForTimeout(600);
    }
    result.dragToMoveMs = { median: median(walks), worst: Math.max(...walks), all: walks };

    // A tap on the settings button to its panel showing; closed again between taps.
    const taps = [];
    for (let i = 0; i < opts.repeats; ++i) {
      const b = await until(page, "the settings button", async () => {
        const q = await debug(page, { button: "BtnSetting" });
        return pressable(q.button) ? q.button : null;
      }, 20000);
      await armWatch(page, "touchend", { button: "UISetting/Panel/BtnClose" }, "(q) => q.button && q.button.visible");
      await touch.down(box.x + b.cx, box.y + b.cy);
      await page.waitForTimeout(60);
      await touch.up();
      taps.push(await page.evaluate(() => window.kestraWatch));
      const close = await until(page, "the settings panel's close button", async () => {
        const q = await debug(page, { button: "UISetting/Panel/BtnClose" });
        return pressable(q.button) ? q.button : null;
      }, 20000);
      await page.waitForTimeout(400);
      await touch.down(box.x + close.cx, box.y + close.cy);
      await page.waitForTimeout(60);
      await touch.up();
      await page.waitForTimeout(1000);
    }
    result.tapToPanelMs = { median: median(taps), worst: Math.max(...taps), all: taps };
  } finally {
    await browser.close();
    server.stop();
  }

  const f = (x) => x.toFixed(1);
  console.log(`phone ${opts.viewport} at ratio ${opts.ratio}, drawing buffer ${result.buffer}, CPU ${opts.throttle}x slower`);
  console.log(`| measure | result |\n|---|---|`);
  console.log(`| page to game running | ${(result.runningMs / 1000).toFixed(1)} s |`);
  console.log(`| page to start button | ${(result.startScreenMs / 1000).toFixed(1)} s |`);
  for (const [label, r] of [["start screen", result.startScreen], ["farm, standing", result.farmStanding],
    ["farm, finger held (walking)", result.farmWalking]])
    console.log(`| fps, ${label} | ${f(r.fps)} (longest frame ${f(r.worstMs)} ms) |`);
  console.log(`| drag to the farmer moving | median ${f(result.dragToMoveMs.median)} ms, worst ${f(result.dragToMoveMs.worst)} ms |`);
  console.log(`| tap to the settings panel | median ${f(result.tapToPanelMs.median)} ms, worst ${f(result.tapToPanelMs.worst)} ms |`);
  if (opts.json) writeFileSync(opts.json, JSON.stringify(result, null, 2));
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
