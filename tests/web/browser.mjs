// Shared rig of the browser tests: our server on a free loopback port, a
// headless Chromium in a fresh profile with a phone's touch screen, and the
// page's console lines collected.
import {spawn} from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import {createRequire} from "node:module";

const require = createRequire(import.meta.url);
const here = path.dirname(new URL(import.meta.url).pathname);
export const root = path.resolve(here, "../..");
export const buildDir = process.env.SHOOTER_WEB_BUILD_DIR || path.join(root, "build-web");
const puppeteer = require(require.resolve("puppeteer-core", {paths: [path.join(buildDir, "node"), here]}));

export const PHONE = {width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
    s.on("error", reject);
  });
}

// Our static server, on the build's site or on `folder`; resolves once it listens.
export async function startServer(folder) {
  const port = await freePort();
  const proc = folder ? spawn(path.join(buildDir, "web-serve"), [folder, String(port)], {stdio: ["ignore", "pipe", "inherit"]})
                      : spawn(path.join(root, "scripts/web-serve"), [String(port)], {stdio: ["ignore", "pipe", "inherit"]});
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("web-serve did not start")), 120000);
    proc.stdout.on("data", (d) => {
      if (String(d).includes("serves")) { clearTimeout(timer); resolve(); }
    });
    proc.on("exit", (code) => reject(new Error("web-serve exited " + code)));
  });
  return {url: `http://127.0.0.1:${port}/`, stop: () => proc.kill()};
}

// A browser on its own profile folder (kept across restarts when given).
export async function launch(profile) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), "shooter-web-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                `--user-data-dir=${userDataDir}`];
  // Chromium will not start as root without it; a user's run keeps its sandbox.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  // The browser keeps its own files (certificate store, caches) in the
  // profile folder, never in the user's home.
  const env = {...process.env, HOME: userDataDir, XDG_CONFIG_HOME: userDataDir, XDG_CACHE_HOME: userDataDir};
  const browser = await puppeteer.launch({executablePath: chromiumPath(), args, headless: true, env,
                                          userDataDir, defaultViewport: null, protocolTimeout: 600000});
  return {browser, userDataDir, owned: !profile};
}

// A tab with the phone's screen; `lines` gets every console line in order.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  page.lines = lines;
  if (url) await page.goto(url, {waitUntil: "load"});
  return page;
}

// Waits until a console line matches; returns it.
export async function waitForLine(page, pattern, timeoutMs = 60000, from = 0) {
  const start = Date.now();
  for (;;) {
    const hit = page.lines.slice(from).find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() - start > timeoutMs)
      throw new Error(`no console line like ${pattern} in ${timeoutMs} ms; last lines:\n` + page.lines.slice(-15).join("\n"));
    await new Promise((r) => setTimeout(r, 100));
  }
}

export function removeProfile(dir) {
  fs.rmSync(dir, {recursive: true, force: true});
}
