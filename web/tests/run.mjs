// Browser tests of the web build: serves build/web/site on a free port of 127.0.0.1 and drives
// Debian's chromium headless through playwright-core. Exit 0 passed, 1 failed, 77 skipped
// (no web build, no chromium or no playwright-core: the reason is printed).
//
//   node web/tests/run.mjs [--site DIR] [--screenshots DIR] [--only NAME]
//
// The browser is KESTRA_CHROMIUM, else `chromium` on PATH; it is never downloaded.
import { createServer } from "node:http";
import { accessSync, constants, existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { delimiter, dirname, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

import { colourHistogram, decodePng } from "./png.mjs";

const SKIP = 77;
const here = dirname(fileURLToPath(import.meta.url));
const args = parseArgs(process.argv.slice(2));
const site = resolve(args.site || join(here, "..", "..", "build", "web", "site"));

// The colour the game clears to before anything else is drawn: the farm's sky.
const SKY = [140, 199, 237];
const START_TIMEOUT_MS = 60000;

function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--site" || a === "--screenshots" || a === "--only") out[a.slice(2)] = argv[++i];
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
};

// A static server of the site folder, as any host of the page would be.
function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = normalize(join(root, path === "/" ? "index.html" : path));
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end("not found");
      return;
    }
    res.writeHead(200, {
      "Content-Type": MIME[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
    });
    res.end(readFileSync(file));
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

function near(a, b, tolerance = 6) {
  return a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
}

async function canvasPixels(page, name) {
  const png = await page.locator("#canvas").screenshot();
  if (args.screenshots) {
    mkdirSync(args.screenshots, { recursive: true });
    writeFileSync(join(args.screenshots, `${name}.png`), png);
  }
  return decodePng(png);
}

const cases = [
  {
    name: "the page loads and the canvas shows the game",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await waitForRunning(page);
      const image = await canvasPixels(page, "web_start");
      check(image.width > 100 && image.height > 100, `canvas is ${image.width}x${image.height}`);
      // Portrait 9:16 whatever the window.
      const ratio = image.width / image.height;
      check(Math.abs(ratio - 9 / 16) < 0.02, `canvas ratio is ${ratio.toFixed(3)}, not 9:16`);
      const histogram = colourHistogram(image);
      const total = image.width * image.height;
      const [topColour, topCount] = histogram[0];
      const drawn = histogram.length > 1 && topCount < total * 0.98;
      const sky = histogram.some(([c, n]) => near(c, SKY) && n > total * 0.05);
      check(drawn || sky,
        `the canvas is one colour (${topColour.join(",")}) and not the sky (${SKY.join(",")})`);
      // Sound may only start inside a gesture: the first click starts it.
      check(!page.kestra.log.some((l) => l.includes("sound started")), "sound started before any gesture");
      const box = await page.locator("#canvas").boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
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
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await waitForRunning(page);
      check(page.kestra.log.some((l) => l.includes("OpenAlAudioDevice: sound started")),
        "the first tap did not start the sound");
      // The drawing buffer follows the device's pixel ratio.
      const size = await page.evaluate(() => [document.getElementById("canvas").width,
                                              document.getElementById("canvas").clientWidth]);
      check(size[0] === size[1] * 2, `drawing buffer ${size[0]} px for ${size[1]} CSS px at ratio 2`);
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      await page.kestra.context.close();
    },
  },
  {
    name: "a reload keeps the save: the start count goes up by one per load",
    async run(browser, url) {
      const page = await openPage(browser, url);
      await waitForRunning(page);
      check(await readSaved(page, "CountPlayGame") === "i:1",
        `first start saved CountPlayGame as ${await readSaved(page, "CountPlayGame")}`);
      for (const expected of ["i:2", "i:3"]) {
        await page.reload();
        await waitForRunning(page);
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
      const saved = await readSaved(page, "CountPlayGame");
      check(saved === "i:1", `CountPlayGame is ${saved}: the broken value was not read as 0`);
      check(page.kestra.log.some((l) => l.includes("CountPlayGame is unreadable")),
        "no log line names the unreadable value");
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
      await waitForRunning(page);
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
      await waitForRunning(page);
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
    name: "a full localStorage is logged and the game plays on",
    async run(browser, url) {
      const page = await openPage(browser, url, {
        initScript: () => {
          const setItem = Storage.prototype.setItem;
          Storage.prototype.setItem = function (key, value) {
            if (String(key).startsWith("kestra:"))
              throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
            return setItem.call(this, key, value);
          };
        },
      });
      await waitForRunning(page);
      check(page.kestra.log.some((l) => l.includes("refused to save") && l.includes("QuotaExceededError")),
        "no log line tells of the refused save");
      check(page.kestra.errors.length === 0, `page errors: ${page.kestra.errors.join(" | ")}`);
      // Still stepping: frames keep coming and the page is not on an error screen.
      await waitForRunning(page);
      check(await page.evaluate(() => document.body.dataset.state) === "running", "the game stopped");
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
