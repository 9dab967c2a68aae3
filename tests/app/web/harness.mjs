// What the browser tests share: a static server over the built page (counting what it sends, and
// its gzip size), the system's Chromium through puppeteer-core, headless with software WebGL 2, and
// a phone-shaped page (390x844 CSS pixels at device pixel ratio 3, touch).
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";

const require = createRequire(import.meta.url);
const puppeteer = require("puppeteer-core");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

// A page of the server's own that holds no game (a 404 would be the browser's error page, of no origin).
const kNoGamePage = "no-game.html";

/// Serves `folder` on 127.0.0.1 at a free port, and an empty page of its own at "no-game.html". `sent` lists every file served with its size, and
/// `gzipSizes()` the same with the gzip size of each (worked out afterwards, never while serving).
export async function serve(folder) {
  folder = path.resolve(folder);
  const sent = [];
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    if (name === kNoGamePage) {
      res.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" });
      res.end("<!doctype html><title>no game</title>");
      return;
    }
    const file = path.join(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    sent.push({ name, file, bytes: body.length });
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const gzipSizes = () => sent.map((f) => ({ ...f, gzip: zlib.gzipSync(fs.readFileSync(f.file), { level: 9 }).length }));
  return { url, sent, gzipSizes, close: () => new Promise((resolve) => server.close(resolve)) };
}

/// The system's Chromium, headless, drawing WebGL 2 in software; a profile of its own (IndexedDB
/// starts empty and lasts as long as the browser).
export async function launch() {
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "brewline-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.BREWLINE_CHROMIUM || "/usr/bin/chromium",
    headless: false,  // the mode comes from --headless=new above
    args,
    userDataDir: profile,
  });
  keepToOwnCores(browser);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

/// Puts every thread of the browser's processes on the cores this process may use. SwiftShader's
/// workers pin themselves to the first cores of the machine, as many as the process may use, not to
/// those it may use (under `taskset -c 7,8` they ran on cores 0 and 1): without this a pinned run
/// draws on other cores, slowed by what runs there and slowing it. Linux only; the threads exist
/// once the browser has started.
export function keepToOwnCores(browser) {
  if (process.platform !== "linux") return;
  const allowed = /^Cpus_allowed_list:\s*(\S+)$/m.exec(fs.readFileSync("/proc/self/status", "utf8"));
  if (!allowed) return;
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const todo = [browser.process().pid];
  while (todo.length) {
    const pid = todo.pop();
    todo.push(...(children.get(pid) || []));
    try {
      execFileSync("taskset", ["--all-tasks", "--pid", "--cpu-list", allowed[1], String(pid)], { stdio: "ignore" });
    } catch {
      // gone meanwhile, or a thread that exited while taskset went through them
    }
  }
}

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The last lines a page logged, for the message of a wait that times out.
const recentLines = new WeakMap();
const kRecentLines = 40;

/// A page in the phone's shape that collects console errors and page errors in `errors`.
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const errors = [];
  const recent = [];
  recentLines.set(page, recent);
  page.on("console", (m) => {
    recent.push(`${m.type()}: ${m.text()}`);
    if (recent.length > kRecentLines) recent.shift();
    if (m.type() === "error") errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(String(e)));
  // What the browser did to the page, among its last lines.
  await page.evaluateOnNewDocument(() => {
    for (const type of ["visibilitychange", "pagehide", "beforeunload", "blur"])
      window.addEventListener(type, () => console.debug(`page event: ${type} (${document.visibilityState})`), true);
  });
  page.on("requestfailed", (r) => errors.push(`request failed: ${r.url()}`));
  return { page, errors };
}

/// Waits until no page of the game's origin holds the game's one-tab lock: a closed page lets go
/// of it a moment after it closes, and a page opened before then finds the game open elsewhere.
export async function waitForNoGame(browser, url, timeoutMs = 10000) {
  const page = await browser.newPage();
  await page.goto(new URL(kNoGamePage, url).href);
  await page.waitForFunction(() => navigator.locks.query().then((q) => q.held.length === 0), { timeout: timeoutMs, polling: 100 });
  await page.close();
}

/// Waits until window.brewlineState satisfies `predicate` (given the state); returns the state.
/// A wait that times out says what the page last showed and logged.
export async function waitForState(page, predicate, timeoutMs = 60000) {
  try {
    const handle = await page.waitForFunction(
      `(() => { const s = window.brewlineState; return s && (${predicate})(s) ? s : null; })()`,
      { timeout: timeoutMs, polling: 50 },
    );
    return handle.jsonValue();
  } catch (e) {
    if (e.name !== "TimeoutError") throw e;
    const last = await page.evaluate(() => window.brewlineState).catch(() => undefined);
    const shown = last
      ? JSON.stringify({ ...last, holders: undefined, cups: undefined, buttons: Object.keys(last.buttons || {}) })
      : "no state";
    const lines = (recentLines.get(page) || []).join("\n  ");
    throw new Error(`waiting for ${predicate}: ${e.message}\nthe last state: ${shown}\nthe last lines logged:\n  ${lines}`);
  }
}

/// Where the button `name` is once the interface has settled (its place the same for half a second:
/// the first frames still lay the interface out), in the page's CSS pixels.
export async function steadyButton(page, name, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    const s = await waitForState(page, `(s) => s.buttons[${JSON.stringify(name)}]`, Math.max(1, end - Date.now()));
    const at = s.buttons[name];
    if (last && last[0] === at[0] && last[1] === at[1]) return { state: s, at };
    if (Date.now() > end) throw new Error(`the button ${name} never settled`);
    last = at;
    await new Promise((r) => setTimeout(r, 500));
  }
}

// Runs `read(context, width, height, arg)` in the page on what it shows, as the browser composes it
// (a screenshot at the device's pixels drawn into a 2D canvas), and gives back its answer.
async function readScreenshot(page, read, arg) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(
    async (data, readText, arg) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const c = new OffscreenCanvas(image.width, image.height);
      const g = c.getContext("2d");
      g.drawImage(image, 0, 0);
      return new Function(`return (${readText})`)()(g, c.width, c.height, arg);
    },
    png,
    read.toString(),
    arg,
  );
}

/// What the page shows: how many distinct colours (coarsely quantised) and the share of the
/// commonest, so that a blank or single-colour page is told from a drawn one.
export async function pictureVariety(page) {
  return readScreenshot(page, (g, width, height) => {
    const pixels = g.getImageData(0, 0, width, height).data;
    const counts = new Map();
    let samples = 0;
    for (let i = 0; i < pixels.length; i += 4 * 7) {
      const key = ((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
      ++samples;
    }
    return { colours: counts.size, commonest: Math.max(...counts.values()) / samples, width, height };
  });
}

/// The colours the page shows at `points` (CSS pixels from the top-left): [r, g, b] each.
export async function pictureColours(page, points) {
  return readScreenshot(
    page,
    (g, width, height, points) => {
      const scale = width / window.innerWidth;
      return points.map(([x, y]) => Array.from(g.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data.slice(0, 3)));
    },
    points,
  );
}
