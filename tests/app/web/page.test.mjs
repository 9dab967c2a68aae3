// The game's page in a real browser (headless Chromium, software WebGL 2), phone-shaped and touched.
// Run by scripts/test after scripts/web has built build/web: node tests/app/web/page.test.mjs BUILD_WEB
import { test, before, after, afterEach } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch, phone, phonePage, waitForState, steadyButton, pictureVariety, pictureColours, waitForNoGame } from "./harness.mjs";

const folder = process.argv[2] || "build/web";
let server;
let browser;

before(async () => {
  server = await serve(folder);
  browser = await launch();
});
// A failing test leaves its pages open, still playing: they go, so the next test has the machine,
// and the next test's page starts once they have let go of the game.
afterEach(async () => {
  for (const page of (await browser?.pages()) || []) if (page.url() !== "about:blank") await page.close();
  if (browser) await waitForNoGame(browser, server.url);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const playing = (s) => s.gameState === 1;

// The save file as IndexedDB holds it (emscripten keeps one record per file, keyed by its path).
async function keptSave(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("/data");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains("FILE_DATA")) return resolve(null);
          const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/data/loc_gd_v2.dat");
          get.onsuccess = () => resolve(get.result ? { time: Number(get.result.timestamp), size: get.result.contents.length } : null);
          get.onerror = () => reject(get.error);
        };
      }),
  );
}

test("the page loads without a console error and draws the menu at one pixel per CSS pixel on software WebGL, Play where the game says it is", async () => {
  const { page, errors } = await phonePage(browser);
  await page.goto(server.url);
  const { at: play } = await steadyButton(page, "PlayButton");
  // 390x844 CSS pixels at ratio 3; SwiftShader draws at ratio 1 (a graphics card at 2).
  const canvas = await page.$eval("#canvas", (c) => [c.width, c.height]);
  assert.deepEqual(canvas, [390, 844]);
  await page.waitForFunction(() => window.brewlineFirstFrameMs > 0);
  assert.equal(await page.$eval("#brewline-loading", (e) => e.hidden), true, "the loading indicator is gone");
  const picture = await pictureVariety(page);
  assert.ok(picture.colours >= 40, `a drawn menu has many colours, not ${picture.colours}`);
  assert.ok(picture.commonest < 0.6, `no colour covers most of the page (${picture.commonest})`);
  // The Play button is where the game says it is, in the page's coordinates (where a touch presses
  // it): its orange across its middle, and not above or below it.
  const [x, y] = play;
  assert.ok(x > 100 && x < 290 && y > 200 && y < 700, `Play at ${x},${y}`);
  const orange = ([r, g, b]) => r > 170 && r - b > 100 && g > 70 && g < 170;
  const across = [[x - 60, y], [x, y], [x + 60, y]];
  const beside = [[x, y - 50], [x, y + 50]];
  const shown = await pictureColours(page, [...across, ...beside]);
  assert.ok(shown.slice(0, 3).every(orange), `Play's orange across ${JSON.stringify(across)}: ${JSON.stringify(shown)}`);
  assert.ok(!shown.slice(3).some(orange), `no orange above and below Play: ${JSON.stringify(shown)}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test("touch presses Play and drags the spawned cup onto a working holder", async () => {
  const { page, errors } = await phonePage(browser);
  await page.goto(server.url);
  const { at: play } = await steadyButton(page, "PlayButton");
  await page.touchscreen.tap(...play);
  await waitForState(page, playing);
  // The first order opens the recipe it asks for, which holds the counter still: a player closes it first.
  const { at: close } = await steadyButton(page, "CloseButton");
  await page.touchscreen.tap(...close);
  const ready = await waitForState(page, "(s) => !s.popUp && s.cups.some((c) => c.holder === 'spawn' && c.at)");
  const cup = ready.cups.find((c) => c.holder === "spawn");
  const holder = ready.holders.find((h) => h.type === "working" && !h.cup && h.at);
  assert.ok(holder, "a free working holder is on the screen");
  await page.touchscreen.touchStart(cup.at[0], cup.at[1]);
  const steps = 12;
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await page.touchscreen.touchMove(cup.at[0] + (holder.at[0] - cup.at[0]) * t, cup.at[1] + (holder.at[1] - cup.at[1]) * t);
    await new Promise((r) => setTimeout(r, 30));
  }
  // The cup follows the finger; it is let go once it is over the holder, as a player watches it.
  await waitForState(page, `(s) => s.cups.some((c) => c.at && Math.abs(c.at[0] - ${holder.at[0]}) < 3)`, 10000);
  await page.touchscreen.touchEnd();
  const placed = await waitForState(page, "(s) => s.holders.some((h) => h.type === 'working' && h.cup)", 10000);
  assert.ok(placed.cups.some((c) => c.holder === "working"), "the cup sits on a working holder");
  assert.ok(placed.holders.find((h) => h.type === "spawn").cup, "a new cup was put out on the spawn");
  assert.equal(await page.evaluate(() => window.scrollY), 0, "the page did not scroll");
  assert.deepEqual(errors, []);
  await page.close();
});

test("the play area follows the page: simulated insets, then a turn to landscape pillarboxes it and Play is pressed through it", async () => {
  const { page, errors } = await phonePage(browser);
  await page.goto(server.url + "?insets=47,0,34,0&no-guide");
  const portrait = await waitForState(page, "(s) => s.buttons.PlayButton && s.playArea");
  const near = (a, b) => Math.abs(a - b) <= 1;
  assert.ok(near(portrait.playArea[2], 390) && near(portrait.playArea[3], 844), `the whole page plays: ${portrait.playArea}`);
  const [, top, , height] = portrait.safeArea;
  assert.ok(near(top, 47) && near(height, 844 - 47 - 34), `the safe area leaves the insets out: ${portrait.safeArea}`);

  await page.setViewport({ ...phone, width: 844, height: 390, isLandscape: true });
  const wide = await waitForState(page, "(s) => s.playArea[3] < 400");
  const [x, y, w, h] = wide.playArea;
  assert.ok(near(h, 390) && near(w, (390 * 9) / 16) && near(x, (844 - w) / 2) && near(y, 0), `pillarboxed: ${wide.playArea}`);
  // On its side the play area is a quarter of the page: software WebGL draws it at about ratio 2 (the
  // pixels of the page held upright at ratio 1).
  const canvas = await page.$eval("#canvas", (c) => [c.width, c.height]);
  const ratio = canvas[1] / 390;
  assert.ok(ratio > 1.9 && ratio <= 2 && near(canvas[0], 844 * ratio), `the canvas follows the page: ${canvas}`);
  // A tap on the bar beside the play area presses nothing; Play, where the page says it is, starts the day.
  await page.touchscreen.tap(x / 2, 200);
  const { at: play } = await steadyButton(page, "PlayButton");
  assert.ok(play[0] > x && play[0] < x + w, `Play inside the play area at ${play}`);
  assert.notEqual((await page.evaluate(() => window.brewlineState)).gameState, 1, "the bar pressed nothing");
  await page.touchscreen.tap(...play);
  await waitForState(page, playing);
  assert.deepEqual(errors, []);
  await page.close();
});

test("sound starts with the first tap: the page's audio runs fed by the game, stops while the page is hidden, and the cues are logged", async () => {
  const { page, errors } = await phonePage(browser);
  // The test's own look at the browser's audio: every context the page makes and the buffers it plays.
  await page.evaluateOnNewDocument(() => {
    const Made = window.AudioContext;
    window.testAudio = { contexts: [], buffers: 0 };
    window.AudioContext = class extends Made {
      constructor(...args) {
        super(...args);
        window.testAudio.contexts.push(this);
      }
      createBufferSource() {
        ++window.testAudio.buffers;
        return super.createBufferSource();
      }
    };
  });
  await page.goto(server.url + "?no-guide");
  const { at: play, state: menu } = await steadyButton(page, "PlayButton");
  assert.equal(menu.audio, "no output", "no sound before the player's first gesture");
  assert.equal(await page.evaluate(() => window.testAudio.contexts.length), 0);
  await page.touchscreen.tap(...play);
  await waitForState(page, playing);
  assert.match((await page.evaluate(() => window.brewlineState)).audio, /^audio device/);
  const running = () => window.testAudio.contexts.length === 1 && window.testAudio.contexts[0].state === "running";
  await page.waitForFunction(running, { timeout: 10000 });
  // The game's mixer keeps it fed: 25 ms buffers, more than the first queue's four (a slow machine
  // draws fewer frames, each refilling what has played).
  const fed = await page.evaluate(() => [window.testAudio.buffers, window.testAudio.contexts[0].currentTime]);
  await new Promise((r) => setTimeout(r, 1000));
  const later = await page.evaluate(() => [window.testAudio.buffers, window.testAudio.contexts[0].currentTime]);
  assert.ok(later[0] - fed[0] >= 4, `buffers played in a second: ${later[0] - fed[0]}`);
  assert.ok(later[1] - fed[1] > 0.5, "the audio clock runs");
  const cues = await page.evaluate(() => window.brewlineCues.map((c) => c.cue));
  assert.ok(cues.includes("button"), `the Play button was heard: ${cues}`);
  assert.ok(cues.includes("music"), "the music started");

  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  await setHidden(true);
  await page.waitForFunction(() => window.testAudio.contexts[0].state === "suspended", { timeout: 5000 });
  await setHidden(false);
  await page.waitForFunction(running, { timeout: 5000 });
  assert.deepEqual(errors, []);
  await page.close();
});

test("the built-in player plays a day to the finished panel; a reload then shows the next day with the same money", async () => {
  const { page, errors } = await phonePage(browser);
  await page.goto(server.url + "?bot&seed=3&days=1&fast");
  await page.waitForFunction(() => window.brewlineReport, { timeout: 240000, polling: 200 });
  const report = await page.evaluate(() => window.brewlineReport);
  const shown = JSON.parse(await page.$eval("#brewline-report", (e) => e.textContent));
  assert.deepEqual(shown, report, "the hidden <pre> holds the same report");
  assert.equal(report.daysFinished, 1);
  assert.equal(report.seed, 3);
  assert.ok(report.customersServed > 0);
  assert.equal(report.days[0].served, report.days[0].customers, "every customer of the day was served");
  assert.equal(report.saveFailed, false);
  const finished = await page.evaluate(() => window.brewlineState);
  assert.equal(finished.finished, true, "the page shows the finished panel");
  await page.waitForFunction(() => window.brewlineState.syncs > 0);
  assert.deepEqual(errors, []);

  await page.goto(server.url);
  const again = await waitForState(page, "(s) => s.buttons.PlayButton && s.money !== undefined");
  assert.equal(report.day, 1, "the first day is over");
  assert.equal(again.day, report.day, "the next day");
  assert.equal(again.money, report.money, "the money kept in IndexedDB");
  assert.deepEqual(errors, []);
  await page.close();
});

test("a page going hidden saves to IndexedDB", async () => {
  const { page, errors } = await phonePage(browser);
  await page.goto(server.url);
  const { at: play } = await steadyButton(page, "PlayButton");
  await page.touchscreen.tap(...play);
  await waitForState(page, playing);
  await page.waitForFunction(() => window.brewlineState.syncs > 0);
  await new Promise((r) => setTimeout(r, 500));  // any write of the start has landed
  const first = await keptSave(page);
  assert.ok(first, "the game's first save is in IndexedDB");
  await new Promise((r) => setTimeout(r, 1200));
  assert.deepEqual(await keptSave(page), first, "nothing saves while nobody plays");
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await page.waitForFunction(
    (time) =>
      new Promise((resolve) => {
        const open = indexedDB.open("/data");
        open.onsuccess = () => {
          const get = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").get("/data/loc_gd_v2.dat");
          get.onsuccess = () => resolve(get.result && Number(get.result.timestamp) > time);
          get.onerror = () => resolve(false);
        };
        open.onerror = () => resolve(false);
      }),
    { timeout: 10000, polling: 100 },
    first.time,
  );
  assert.deepEqual(errors, []);
  await page.close();
});

test("the pause menu exports the save as the desktop's file, refuses a file that is none, and imports the save back after a start over", async () => {
  const { page, errors } = await phonePage(browser);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "brewline-downloads-"));
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.goto(server.url + "?no-guide&debug");
  // The day the built-in player finished above is the progress carried across.
  const before = await waitForState(page, "(s) => s.buttons.PlayButton && s.money !== undefined");
  assert.ok(before.day >= 1, "a finished day to carry");
  const tap = async (name) => page.touchscreen.tap(...(await steadyButton(page, name)).at);
  await page.keyboard.press("Escape");
  await tap("ExportButton");
  const file = path.join(downloads, "loc_gd_v2.dat");
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 100));
  const exported = fs.readFileSync(file);
  const kept = await page.evaluate(
    () =>
      new Promise((resolve) => {
        indexedDB.open("/data").onsuccess = (e) => {
          const get = e.target.result.transaction("FILE_DATA").objectStore("FILE_DATA").get("/data/loc_gd_v2.dat");
          get.onsuccess = () => resolve(Array.from(get.result.contents, (b) => b & 255));  // kept as signed bytes
        };
      }),
  );
  assert.deepEqual([...exported], kept, "the download is the save file as the game keeps it");

  await tap("StartOverButton");
  await tap("StartOverYesButton");
  // The new scene's first frame shows its defaults (day 0) before its save is read: only a state
  // whose save was read says what the start over left.
  const fresh = await waitForState(page, "(s) => s.buttons.PlayButton && !s.frozen && s.saveLoaded && s.day === 0");
  assert.notEqual(fresh.money, before.money);

  const pick = async (name, path) => {
    await page.keyboard.press("Escape");
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), tap(name)]);
    await chooser.accept([path]);
  };
  const notes = path.join(downloads, "notes.txt");
  fs.writeFileSync(notes, "day 9, money 1000000\n");
  await pick("ImportButton", notes);
  const refused = await waitForState(page, "(s) => s.pauseMessage && s.pauseMessage.includes('notes.txt')", 10000);
  assert.match(refused.pauseMessage, /is not a save of this game/);
  assert.equal(refused.day, 0, "nothing changed");
  await page.keyboard.press("Escape");  // the menu closes
  await waitForState(page, "(s) => !s.frozen");

  await pick("ImportButton", file);
  const back = await waitForState(page, `(s) => s.buttons.PlayButton && !s.frozen && s.saveLoaded && s.day === ${before.day}`, 10000);
  assert.equal(back.money, before.money, "the imported save's money");
  fs.rmSync(downloads, { recursive: true, force: true });
  assert.deepEqual(errors, []);
  await page.close();
});

test("a second tab says the game is open elsewhere, and plays once the first is gone", async () => {
  const first = await phonePage(browser);
  await first.page.goto(server.url);
  await waitForState(first.page, "(s) => s.buttons.PlayButton");
  const second = await phonePage(browser);
  await second.page.goto(server.url);
  await second.page.waitForFunction(() => !document.getElementById("brewline-notice").hidden, { timeout: 10000 });
  const notice = await second.page.$eval("#brewline-notice", (e) => e.textContent);
  assert.match(notice, /already open in another tab/);
  assert.equal(await second.page.evaluate(() => typeof window.Module), "undefined", "the second tab loads no game");
  await first.page.close();
  // The browser lets the first tab's lock go once its page is torn down, a moment after it closes.
  await second.page.waitForFunction(() => navigator.locks.query().then((q) => q.held.length === 0), { timeout: 10000 });
  await second.page.reload();
  await waitForState(second.page, "(s) => s.buttons.PlayButton");
  assert.deepEqual([...first.errors, ...second.errors], []);
  await second.page.close();
});
