// The browser build in headless Chromium on a phone-sized touch screen:
// what a player sees and does, and what the page does when the browser
// lacks something or the network goes.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import {after, before, test} from "node:test";

import * as rig from "./browser.mjs";

let server;
before(async () => { server = await rig.startServer(); });
after(() => server && server.stop());

// A raw GET (the path as given, not normalised): status, headers, body size.
function get(url, pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    const u = new URL(url);
    const req = http.request({host: u.hostname, port: u.port, path: pathname, headers}, (res) => {
      let size = 0;
      res.on("data", (d) => { size += d.length; });
      res.on("end", () => resolve({status: res.statusCode, headers: res.headers, size}));
    });
    req.on("error", reject);
    req.end();
  });
}

test("the server isolates the page, types and compresses its files, and serves nothing outside its folder", async () => {
  const TYPES = [["/", "text/html; charset=utf-8"], ["/shooter.wasm", "application/wasm"],
                 ["/shooter.js", "text/javascript; charset=utf-8"],
                 ["/manifest.webmanifest", "application/manifest+json"], ["/icons/icon-192.png", "image/png"]];
  for (const [p, type] of TYPES) {
    const r = await get(server.url, p, {"accept-encoding": "gzip"});
    assert.equal(r.status, 200, p);
    assert.equal(r.headers["content-type"], type, p);
    assert.equal(r.headers["cross-origin-opener-policy"], "same-origin", p);
    assert.equal(r.headers["cross-origin-embedder-policy"], "require-corp", p);
    assert.equal(r.headers["content-encoding"], p.endsWith(".png") ? undefined : "gzip", p);
    // An unchanged file revalidates without its body.
    const again = await get(server.url, p, {"if-none-match": r.headers.etag});
    assert.equal(again.status, 304, p);
  }
  const wasm = fs.statSync(path.join(rig.buildDir, "site/shooter.wasm")).size;
  assert.ok((await get(server.url, "/shooter.wasm", {"accept-encoding": "gzip"})).size < wasm / 2);
  for (const p of ["/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/icons/../../prefix/lib/libSDL2.a", "/nothing.js"])
    assert.equal((await get(server.url, p)).status, 404, p);
});

// One browser per test, on its own profile folder, closed and removed after.
async function withBrowser(fn, profile) {
  const b = await rig.launch(profile);
  try {
    return await fn(b.browser, b.userDataDir);
  } finally {
    await b.browser.close();
    if (b.owned) rig.removeProfile(b.userDataDir);
  }
}

const traces = (page, kind) =>
  page.lines.filter((l) => l.startsWith("trace: ")).map((l) => JSON.parse(l.slice(7))).filter((e) => !kind || e.ev === kind);

// Waits until the page has sent every change of its data folder to IndexedDB.
async function storageSettled(page) {
  await page.waitForFunction(() => {
    const s = window.Module && Module.shooterStorage;
    return s && s.persistent && !s.dirty && !s.busy;
  }, {timeout: 30000, polling: 100});
}

// A touch at CSS pixels (x, y) through the browser's own input pipeline.
async function touch(cdp, type, x, y) {
  await cdp.send("Input.dispatchTouchEvent", {type, touchPoints: type === "touchEnd" ? [] : [{x, y, id: 1}]});
}

test("the lobby appears; tapping PLAY, holding, dragging and releasing fires a traced shot", async () => {
  await withBrowser(async (browser) => {
    const page = await rig.openPage(browser, server.url + "?trace=console");
    await rig.waitForLine(page, /^lobby: interactive at \d+ ms/);
    const cdp = await page.createCDPSession();
    // PLAY sits at the bottom middle of the portrait lobby.
    await touch(cdp, "touchStart", 180, 527);
    await touch(cdp, "touchEnd", 180, 527);
    await rig.waitForLine(page, /^trace: .*"ev":"level_start"/, 30000);
    assert.equal(traces(page, "shot").length, 0, "no shot before the player's release");
    // Aim: hold, drag across the view, release.
    await new Promise((r) => setTimeout(r, 1500));
    await touch(cdp, "touchStart", 180, 360);
    for (let i = 1; i <= 10; ++i) {
      await touch(cdp, "touchMove", 180 + i * 3, 360 - i * 2);
      await new Promise((r) => setTimeout(r, 60));
    }
    await touch(cdp, "touchEnd", 210, 340);
    await rig.waitForLine(page, /^trace: .*"ev":"shot"/, 20000);
    const shot = traces(page, "shot")[0];
    assert.equal(shot.level, 1);
    assert.equal(shot.dir.length, 3);
  });
});

test("the bot wins levels 1-3 in the page and prints the desktop binary's lines", async () => {
  await withBrowser(async (browser) => {
    const page = await rig.openPage(browser, server.url + "?autoplay=1-3&seed=1&bot-skill=perfect");
    await rig.waitForLine(page, /^exit: \d+$/, 240000);
    const result = page.lines.filter((l) => /^(level \d+: |summary: )/.test(l));
    assert.deepEqual(result.map((l) => l.replace(/ time=.*/, "")).slice(0, 3),
                     ["level 1: Win", "level 2: Win", "level 3: Win"]);
    assert.match(result.at(-1), /^summary: levels 1-3 won=3 first_attempt=3 attempts=3$/);
    assert.ok(page.lines.includes("exit: 0"));
    const native = process.env.SHOOTER_NATIVE;
    if (native && fs.existsSync(native)) {
      // The same seeded run on the desktop build prints the same lines.
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "shooter-native-"));
      try {
        const out = execFileSync(native, ["--headless", "--autoplay", "--levels", "1-3", "--seed", "1",
                                          "--bot-skill", "perfect", "--data-dir", dir], {encoding: "utf8"});
        assert.deepEqual(result, out.split("\n").filter((l) => /^(level \d+: |summary: )/.test(l)));
      } finally {
        fs.rmSync(dir, {recursive: true, force: true});
      }
    }
  });
});

test("progress survives a reload and a browser restart", async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "shooter-web-profile-"));
  try {
    const firstScreenLevel = async (page) => {
      await rig.waitForLine(page, /^trace: .*"ev":"screen_opened"/);
      return traces(page, "screen_opened")[0].level;
    };
    await withBrowser(async (browser) => {
      const page = await rig.openPage(browser, server.url + "?autoplay=1-1&seed=1");
      await rig.waitForLine(page, /^exit: 0$/, 120000);
      await storageSettled(page);
      page.lines.length = 0;
      await page.goto(server.url + "?trace=console", {waitUntil: "load"});
      assert.equal(await firstScreenLevel(page), 2, "the reloaded page starts at level 2");
    }, profile);
    await withBrowser(async (browser) => {
      const page = await rig.openPage(browser, server.url + "?trace=console");
      assert.equal(await firstScreenLevel(page), 2, "the restarted browser starts at level 2");
    }, profile);
  } finally {
    rig.removeProfile(profile);
  }
});

test("a hidden tab pauses the game and a shown one resumes it", async () => {
  await withBrowser(async (browser) => {
    const page = await rig.openPage(browser, server.url + "?log-lifecycle=1");
    await rig.waitForLine(page, /^lobby: interactive/);
    // The start-up ad pauses the game too: wait until it has let go.
    const pauses = () => page.lines.filter((l) => /OnApplicationPause/.test(l));
    for (let i = 0; i < 100 && /true/.test(pauses().at(-1) || ""); ++i) await new Promise((r) => setTimeout(r, 100));
    assert.match(pauses().at(-1) || "OnApplicationPause(false)", /false/);
    const from = page.lines.length;
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === "hidden", {timeout: 10000});
    await rig.waitForLine(page, /^lifecycle: .*OnApplicationPause\(true\)/, 10000, from);
    await page.bringToFront();
    await rig.waitForLine(page, /^lifecycle: .*OnApplicationPause\(false\)/, 10000, from);
  });
});

test("the installed page loads and plays with its server gone", async () => {
  const own = await rig.startServer();
  try {
    await withBrowser(async (browser) => {
      const page = await rig.openPage(browser, own.url);
      await rig.waitForLine(page, /^lobby: interactive/);
      // The worker has cached the whole build once it is active.
      await page.evaluate(() => navigator.serviceWorker.ready);
      own.stop();
      await page.setOfflineMode(true);
      page.lines.length = 0;
      await page.goto(own.url + "?autoplay=1-1&seed=1", {waitUntil: "load"});
      await rig.waitForLine(page, /^level 1: Win/, 120000);
    });
  } finally {
    own.stop();
  }
});

test("a new build served replaces the installed one and the page offers it", async () => {
  // A copy of the site whose worker is then changed, as a new build's would be.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "shooter-site-"));
  fs.cpSync(path.join(rig.buildDir, "site"), folder, {recursive: true});
  const own = await rig.startServer(folder);
  try {
    await withBrowser(async (browser) => {
      const page = await rig.openPage(browser, own.url);
      await rig.waitForLine(page, /^lobby: interactive/);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload({waitUntil: "load"});
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, {timeout: 30000});
      const before = await page.evaluate(() => caches.keys());
      assert.equal(before.length, 1);
      const sw = path.join(folder, "sw.js");
      fs.writeFileSync(sw, fs.readFileSync(sw, "utf8").replace(/const BUILD = "[^"]*"/, 'const BUILD = "next"'));
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(() => /new version is ready/.test(document.querySelector("#notice").textContent),
                                 {timeout: 60000});
      // The old build's files go once the new worker is active.
      await page.waitForFunction(async () => JSON.stringify(await caches.keys()) === '["shooter-next"]',
                                 {timeout: 30000, polling: 200});
    });
  } finally {
    own.stop();
    fs.rmSync(folder, {recursive: true, force: true});
  }
});

test("the more-games panel fetches its feed and creatives through the page's fetch", async (t) => {
  // The feed server the settings name, answering as a cross-origin host must.
  const feed = fs.readFileSync(path.join(rig.root, "tools/promo_server/sample/feed.json"), "utf8")
                 .replaceAll("${BASE}/media/", "http://127.0.0.1:2688/media/served-");
  const hits = [];
  const host = http.createServer((req, res) => {
    hits.push(req.url);
    res.setHeader("Access-Control-Allow-Origin", "*");
    res.setHeader("Cross-Origin-Resource-Policy", "cross-origin");
    if (!req.url.startsWith("/api/cross_promotion")) return res.writeHead(404).end();
    res.setHeader("Content-Type", "application/json");
    res.end(feed);
  });
  const listening = await new Promise((resolve) => {
    host.once("error", () => resolve(false));
    host.listen(2688, "127.0.0.1", () => resolve(true));
  });
  if (!listening) return t.skip("port 2688 is taken");
  try {
    // Only this feed's creatives: a refused feed falls back to the game's built-in one.
    const creatives = () => [...new Set(hits.filter((u) => u.startsWith("/media/served-")))];
    await withBrowser(async (browser) => {
      const page = await rig.openPage(browser, server.url + "?open=settings-more");
      // The whole feed reached the game: it asks for the creatives it names.
      for (let i = 0; i < 600 && creatives().length < 3; ++i) await new Promise((r) => setTimeout(r, 100));
      assert.deepEqual(creatives().sort(),
                       ["/media/served-kaijurace.png", "/media/served-towerblast.mp4", "/media/served-zombiesniper.png"]);
    });
  } finally {
    host.close();
  }
});

// What the browser lacks, set up before the page's own script runs, and the
// page's answer: a message on the page, never a blank one.
const BAD = [
  {name: "no WebGL 2", setup: () => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : get.call(this, kind, ...rest);
    };
  }, message: /needs WebGL 2/, plays: false},
  {name: "storage refused", setup: () => {
    Object.defineProperty(window, "indexedDB", {get() { throw new DOMException("refused", "SecurityError"); }});
  }, notice: /does not let the page keep data/, plays: true},
  {name: "the offline worker failing", setup: () => {
    navigator.serviceWorker.register = () => Promise.reject(new Error("refused by test"));
  }, notice: /Offline play is not available/, plays: true},
  {name: "an option the game does not know", query: "?cheat=1", message: /does not know: unknown option 'cheat'/,
   plays: false},
];
for (const c of BAD) {
  test(`${c.name}: the page says so`, async () => {
    await withBrowser(async (browser) => {
      const page = await rig.openPage(browser);
      if (c.setup) await page.evaluateOnNewDocument(c.setup);
      await page.goto(server.url + (c.query || ""), {waitUntil: "load"});
      const box = c.message ? "#message" : "#notice";
      await page.waitForFunction((sel) => getComputedStyle(document.querySelector(sel)).display !== "none",
                                 {timeout: 30000}, box);
      const text = await page.$eval(box, (e) => e.textContent);
      assert.match(text, c.message || c.notice);
      if (c.plays) await rig.waitForLine(page, /^lobby: interactive/);
    });
  });
}

test("a download cut off midway gets a message with a retry", async () => {
  await withBrowser(async (browser) => {
    const page = await rig.openPage(browser);
    await page.setRequestInterception(true);
    page.on("request", (r) => (r.url().endsWith("shooter.wasm") ? r.abort("connectionreset") : r.continue()));
    await page.goto(server.url, {waitUntil: "load"});
    await page.waitForFunction(() => /download stopped/.test(document.querySelector("#message").textContent),
                               {timeout: 30000});
    assert.ok(await page.$("#message button"), "a retry button");
  });
});

test("a corrupt store in IndexedDB is moved aside and the game starts", async () => {
  await withBrowser(async (browser) => {
    const page = await rig.openPage(browser, server.url + "?autoplay=1-1&seed=1");
    await rig.waitForLine(page, /^exit: 0$/, 120000);
    await storageSettled(page);
    // Garbage where the store's database was, as a broken disk would leave it.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction("FILE_DATA", "readwrite");
        const files = tx.objectStore("FILE_DATA");
        const get = files.get("/data/prefs.db");
        get.onsuccess = () => {
          const entry = get.result;
          entry.contents = new TextEncoder().encode("this is not a database ".repeat(300));
          files.put(entry, "/data/prefs.db");
          files.delete("/data/prefs.db-wal");
        };
        tx.oncomplete = () => resolve();
        tx.onerror = () => reject(tx.error);
      };
    }));
    page.lines.length = 0;
    await page.goto(server.url, {waitUntil: "load"});
    await rig.waitForLine(page, /corrupt.*moved aside/);
    await rig.waitForLine(page, /^lobby: interactive/);
  });
});
