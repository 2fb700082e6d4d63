// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// web_bench.mjs BUILD_DIR [LOADS]: the browser build's figures, read, not checked: the download
// of the game's page and of the bare window's (bench/web_bare.cpp), raw and compressed as a web
// server sends it (gzip at level 6, as servers compress on the fly; brotli at its best, as the
// shipped .br files are); the time from each page's start to the plates (the game) or the
// controls (the bare window) being drawn, median of LOADS, in headless Chromium and in Firefox
// (in a window on an Xvfb of its own); and the game's replay ticks at the first speed, 300 ms,
// in Chromium. Run, after scripts/package-web and its check (which installs the npm packages):
//   ZARN_NODE_DIR=build-web/node node bench/web_bench.mjs build-web
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import * as chromium from "../tests/web/chromium.mjs";
import * as firefox from "../tests/web/firefox.mjs";

const { canvasBox, isWood, median, waitFor } = chromium;
const build = path.resolve(process.argv[2] || "build-web");
const loads = Number(process.argv[3] || 5);

function sizes(folder, program)
{
    let raw = 0, gzip = 0, brotli = 0;
    for (const file of [`${program}.js`, `${program}.wasm`, "qtloader.js", "index.html"]) {
        const data = fs.readFileSync(path.join(folder, file));
        raw += data.length;
        gzip += zlib.gzipSync(data, { level: 6 }).length;
        brotli += zlib.brotliCompressSync(data).length;
    }
    return { raw, gzip, brotli };
}

const mb = (bytes) => (bytes / 1e6).toFixed(2);

// An X server of its own for Firefox, on the display it picks.
async function startXvfb()
{
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                       { stdio: ["ignore", "ignore", "ignore", "pipe"] });
    const display = await new Promise((done, failed) => {
        xvfb.stdio[3].on("data", (d) => done(String(d).trim()));
        xvfb.on("exit", () => failed(new Error("Xvfb did not start")));
    });
    process.env.DISPLAY = `:${display}`;
    return xvfb;
}

const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                 "--directory", build], { stdio: ["ignore", "pipe", "ignore"] });
const port = await new Promise((done) => server.stdout.on("data", (d) => {
    const m = /port (\d+)/.exec(String(d));
    if (m)
        done(m[1]);
}));

const pages = [
    { name: "game", url: "/", folder: build, program: "ZarnTower",
      drawn: async (s) => isWood(await s.at(132, 282)) },
    { name: "bare window", url: "/bench/", folder: path.join(build, "bench"), program: "web_bare",
      // The left pole, a picture of the layout, drawn black.
      drawn: async (s) => (await s.at(132, 100)).every((c) => c < 60) },
];
for (const p of pages) {
    const { raw, gzip, brotli } = sizes(p.folder, p.program);
    console.log(`${p.name}: download ${mb(raw)} MB, ${mb(gzip)} MB gzip, ${mb(brotli)} MB brotli`);
}

// Milliseconds from the page's start until drawn(shot) holds, as the page's clock tells, median
// of loads, each in a page of its own without the browser's cache.
async function startTimes(name, kit, browser)
{
    const shoot = await kit.shooter(browser);
    for (const p of pages) {
        const times = [];
        for (let i = 0; i < loads; ++i) {
            const page = await kit.open(browser, `http://127.0.0.1:${port}${p.url}`);
            const time = await waitFor(60000, async () => {
                if (!(await kit.visible(page)))
                    return null;
                const now = await page.evaluate(() => performance.now());
                return (await p.drawn(await shoot(page))) ? now : null;
            }, 20);
            await kit.close(page);
            if (time === null)
                throw new Error(`${name}, ${p.name}: not drawn within 60 s of the page's start`);
            times.push(time);
        }
        console.log(`${name}, ${p.name}: drawn ${Math.round(median(times))} ms after the page's start ` +
                    `(median of ${loads}: ${times.map(Math.round).join(" ")})`);
    }
}

const chromiumKit = {
    shooter: chromium.shooter, open: chromium.open,
    visible: (page) => page.isVisible("#screen"), close: (page) => page.context().close(),
};
const firefoxKit = {
    shooter: firefox.shooter,
    open: async (browser, url) => {
        const page = await browser.newPage();
        await page.setCacheEnabled(false);
        await page.goto(url);
        return Object.assign(page, { ratio: 1 });
    },
    visible: (page) => firefox.isVisible(page, "#screen"), close: (page) => page.close(),
};

const browser = await chromium.launch();
try {
    await startTimes("Chromium", chromiumKit, browser);
    // The replay: each change of the board's pixels after Auto Solve, with 3 plates.
    const shoot = await chromium.shooter(browser);
    const page = await chromium.open(browser, `http://127.0.0.1:${port}/`);
    await waitFor(60000, async () => isWood(await (await shoot(page)).at(132, 282)), 100);
    const box = await canvasBox(page);
    const board = { x: box.x, y: box.y, width: 841, height: 377 };
    let last = await page.screenshot({ clip: board });
    await page.mouse.click(box.x + 48, box.y + 448);
    const changes = [];
    const clicked = Date.now();
    while (Date.now() - clicked < 8000 && changes.length < 7) {
        const now = await page.screenshot({ clip: board });
        if (!now.equals(last)) {
            changes.push(Date.now());
            last = now;
        }
    }
    const ticks = changes.slice(1).map((t, i) => t - changes[i]);
    console.log(`Chromium, replay tick at 300 ms: median ${median(ticks)} ms (${ticks.join(" ")}), seen by screenshots of the board`);
} finally {
    await browser.close();
}

const xvfb = await startXvfb();
try {
    const browser = await firefox.launch();
    try {
        await startTimes("Firefox", firefoxKit, browser);
    } finally {
        await browser.close();
    }
} finally {
    xvfb.kill();
    server.kill();
}
