// The page's size, start and frames in headless Chromium: the bytes of everything it loads (as sent
// and as gzip would send them), the time from navigation to the first drawn frame (the median of a
// few fresh loads, a new browser profile each, nothing cached), and the frames while the built-in
// player plays.
// Usage: node bench/web/page_bench.mjs BUILD_WEB [LOADS]   prints one "name<TAB>figure<TAB>note" line per row
import { serve, launch, phonePage, keepToOwnCores } from "../../tests/app/web/harness.mjs";

const folder = process.argv[2] || "build/web";
const loads = Number(process.argv[3] || 5);
const server = await serve(folder);
const firstFrames = [];
let sent = [];
for (let i = 0; i < loads; ++i) {
  const browser = await launch();
  const { page } = await phonePage(browser);
  server.sent.length = 0;
  await page.goto(server.url);
  await page.waitForFunction(() => window.brewlineFirstFrameMs > 0, { timeout: 60000 });
  firstFrames.push(await page.evaluate(() => window.brewlineFirstFrameMs));
  sent = server.gzipSizes();
  await browser.close();
}
// Frames while the built-in player plays, at the phone's size: 390x844 CSS pixels at ratio 3, drawn
// at the ratio the page chooses for software WebGL (1: 390x844; a graphics card's is 2). Animation frames are counted in the page for a
// few seconds once the day is under way.
const frameRows = await (async () => {
  const browser = await launch();
  const { page } = await phonePage(browser);
  await page.goto(server.url + "?bot&seed=1&no-guide");
  await page.waitForFunction(() => window.brewlineState && window.brewlineState.gameState === 1, { timeout: 60000, polling: 100 });
  await new Promise((r) => setTimeout(r, 3000));  // the camera's flight and the first customers
  keepToOwnCores(browser);  // again, for any thread the page's drawing started
  const canvas = await page.$eval("#canvas", (c) => `${c.width}x${c.height}`);
  const gaps = await page.evaluate(
    (seconds) =>
      new Promise((resolve) => {
        const times = [];
        const end = performance.now() + seconds * 1000;
        const frame = (t) => {
          times.push(t);
          if (t < end) requestAnimationFrame(frame);
          else resolve(times.slice(1).map((v, i) => v - times[i]));
        };
        requestAnimationFrame(frame);
      }),
    5,
  );
  await browser.close();
  gaps.sort((a, b) => a - b);
  const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))];
  const fps = (1000 * gaps.length) / gaps.reduce((t, g) => t + g, 0);
  return [
    ["web page: frame while the bot plays, 390x844", `${at(0.5).toFixed(1)} ms`, `median, 95th percentile ${at(0.95).toFixed(1)} ms; drawn at ${canvas}, software WebGL`],
    ["web page: frames a second while the bot plays", `${fps.toFixed(1)} fps`, `over 5 s, goal >= 30`],
  ];
})();
await server.close();
firstFrames.sort((a, b) => a - b);
const median = firstFrames[Math.floor(firstFrames.length / 2)];
const mb = (n) => (n / 1e6).toFixed(2) + " MB";
const total = sent.reduce((t, f) => t + f.bytes, 0);
const gzip = sent.reduce((t, f) => t + f.gzip, 0);
const rows = [
  ["web page: everything loaded, gzip", mb(gzip), "goal < 3 MB"],
  ["web page: everything loaded, as stored", mb(total), sent.map((f) => `${f.name} ${mb(f.gzip)}`).join(", ")],
  ["web page: navigation to first drawn frame", `${median.toFixed(0)} ms`, `median of ${loads}, goal < 1500 ms`],
];
rows.push(...frameRows);
for (const r of rows) console.log(r.join("\t"));
