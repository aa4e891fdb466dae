// The browser build's figures, by hand (not a test: timings depend on the
// machine):  node tests/web/figures.mjs [lobby] [fps] [memory] [transfer]
//   transfer: what a first visit downloads, gzip, by part
//   lobby:    navigation to the first interactive lobby frame, median of 5
//   fps:      animation frames per second at 360x640 (device scale 2 and 1)
//             over 10 s of level 20
//   memory:   the wasm heap and the tab's resident memory after the bot
//             played levels 1-30
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import * as rig from "./browser.mjs";

const want = new Set(process.argv.slice(2));
const all = want.size === 0;
const site = path.join(rig.buildDir, "site");

if (all || want.has("transfer")) {
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), {level: 9}).length;
  const parts = {wasm: ["shooter.wasm"], "code (js)": ["shooter.js", "shooter.worker.js", "app.js", "sw.js"],
                 "data (assets and fonts)": ["shooter.data"], page: ["index.html", "manifest.webmanifest"],
                 icons: fs.readdirSync(path.join(site, "icons")).map((f) => "icons/" + f)};
  let total = 0;
  for (const [name, files] of Object.entries(parts)) {
    const n = files.reduce((s, f) => s + gz(f), 0);
    total += n;
    console.log(`transfer: ${name} ${(n / 1e6).toFixed(3)} MB gzip`);
  }
  console.log(`transfer: total ${(total / 1e6).toFixed(3)} MB gzip`);
}

const server = await rig.startServer();
try {
  if (all || want.has("lobby")) {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const b = await rig.launch();
      try {
        const page = await rig.openPage(b.browser, server.url);
        await rig.waitForLine(page, /^lobby: interactive/, 60000);
        const started = await page.evaluate(() => Module.shooterStartMs || 0);
        times.push(await page.evaluate(() => Module.shooterLobbyMs));
        console.log(`lobby: run ${i + 1}: ${times.at(-1).toFixed(0)} ms (runtime ready at ${started.toFixed(0)} ms)`);
      } finally {
        await b.browser.close();
        rig.removeProfile(b.userDataDir);
      }
    }
    times.sort((a, b) => a - b);
    console.log(`lobby: median ${times[2].toFixed(0)} ms`);
  }

  if (all || want.has("fps")) {
    for (const scale of [2, 1]) {
      const b = await rig.launch();
      try {
        const page = await b.browser.newPage();
        await page.setViewport({...rig.PHONE, deviceScaleFactor: scale});
        page.lines = [];
        page.on("console", (m) => page.lines.push(m.text()));
        await page.goto(server.url + "?level=20&trace=console", {waitUntil: "load"});
        await rig.waitForLine(page, /"ev":"level_start"/, 60000);
        await new Promise((r) => setTimeout(r, 2000));
        const fps = await page.evaluate(() => new Promise((resolve) => {
          let n = 0;
          const start = performance.now();
          const tick = () => {
            ++n;
            if (performance.now() - start < 10000) requestAnimationFrame(tick);
            else resolve((n * 1000) / (performance.now() - start));
          };
          requestAnimationFrame(tick);
        }));
        console.log(`fps: level 20 at 360x640, device scale ${scale}: ${fps.toFixed(1)} frames/s`);
      } finally {
        await b.browser.close();
        rig.removeProfile(b.userDataDir);
      }
    }
  }

  if (all || want.has("memory")) {
    const b = await rig.launch();
    try {
      const page = await rig.openPage(b.browser, server.url + "?autoplay=1-30&seed=1");
      const t0 = Date.now();
      await rig.waitForLine(page, /^exit: \d+$/, 3600000);
      const summary = page.lines.find((l) => l.startsWith("summary:"));
      const heap = await page.evaluate(() => ({wasm: wasmMemory.buffer.byteLength, js: performance.memory?.usedJSHeapSize || 0}));
      // The tab: the renderer processes' resident memory.
      let rss = 0;
      const root = b.browser.process().pid;
      const children = (pid) => {
        try {
          return fs.readFileSync(`/proc/${pid}/task/${pid}/children`, "utf8").trim().split(/\s+/).filter(Boolean);
        } catch { return []; }
      };
      const walk = (pid) => {
        const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
        if (cmd.includes("--type=renderer")) {
          const m = /VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"));
          if (m) rss += Number(m[1]) * 1024;
        }
        for (const c of children(pid)) walk(c);
      };
      walk(root);
      console.log(`memory: ${summary} in ${((Date.now() - t0) / 1000).toFixed(0)} s`);
      console.log(`memory: wasm heap ${(heap.wasm / 1048576).toFixed(0)} MB, JS heap ${(heap.js / 1048576).toFixed(0)} MB, ` +
                  `renderer resident ${(rss / 1048576).toFixed(0)} MB`);
    } finally {
      await b.browser.close();
      rig.removeProfile(b.userDataDir);
    }
  }
} finally {
  server.stop();
}
