// The page's size and start in headless Chromium: the bytes of everything it loads (as sent and as
// gzip would send them) and the time from navigation to the first drawn frame, the median of a few
// fresh loads (a new browser profile each, nothing cached).
// Usage: node bench/web/page_bench.mjs BUILD_WEB [LOADS]   prints one "name<TAB>figure<TAB>note" line per row
import { serve, launch, phonePage } from "../../tests/app/web/harness.mjs";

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
for (const r of rows) console.log(r.join("\t"));
