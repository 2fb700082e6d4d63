// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// web_bench.mjs BUILD_DIR [LOADS]: the browser build's figures, read, not checked: the download
// of the game's page and of the bare window's (bench/web_bare.cpp), raw and gzip-compressed as a
// web server sends it; the time from each page's start to the plates (the game) or the controls
// (the bare window) being drawn, in headless Chromium, median of LOADS; and the game's replay
// ticks at the first speed, 300 ms. Run, after scripts/package-web:
//   ZARN_NODE_DIR=build-web/node node bench/web_bench.mjs build-web
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { canvasBox, isWood, launch, median, open, shooter, waitFor } from "../tests/web/chromium.mjs";

const build = path.resolve(process.argv[2] || "build-web");
const loads = Number(process.argv[3] || 5);

function sizes(folder, program)
{
    let raw = 0, gzip = 0;
    for (const file of [`${program}.js`, `${program}.wasm`, "qtloader.js", "index.html"]) {
        const data = fs.readFileSync(path.join(folder, file));
        raw += data.length;
        gzip += zlib.gzipSync(data, { level: 6 }).length;
    }
    return { raw, gzip };
}

const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                 "--directory", build], { stdio: ["ignore", "pipe", "ignore"] });
const port = await new Promise((done) => server.stdout.on("data", (d) => {
    const m = /port (\d+)/.exec(String(d));
    if (m)
        done(m[1]);
}));

const browser = await launch();
try {
    const shoot = await shooter(browser);
    // Milliseconds from the page's start until drawn(shot) holds, as the page's clock tells.
    async function startTime(url, drawn)
    {
        const page = await open(browser, url);
        const shown = await waitFor(60000, async () => {
            if (!(await page.isVisible("#screen")))
                return null;
            const now = await page.evaluate(() => performance.now());
            return (await drawn(await shoot(page))) ? now : null;
        }, 20);
        await page.context().close();
        return shown;
    }
    const pages = [
        { name: "game", url: "/", folder: build, program: "ZarnTower",
          drawn: async (s) => isWood(await s.at(132, 282)) },
        { name: "bare window", url: "/bench/", folder: path.join(build, "bench"), program: "web_bare",
          // The left pole, a picture of the layout, drawn black.
          drawn: async (s) => (await s.at(132, 100)).every((c) => c < 60) },
    ];
    for (const p of pages) {
        const { raw, gzip } = sizes(p.folder, p.program);
        const times = [];
        for (let i = 0; i < loads; ++i) {
            const time = await startTime(`http://127.0.0.1:${port}${p.url}`, p.drawn);
            if (time === null)
                throw new Error(`${p.name}: not drawn within 60 s of the page's start`);
            times.push(time);
        }
        console.log(`${p.name}: download ${(raw / 1e6).toFixed(2)} MB, ${(gzip / 1e6).toFixed(2)} MB gzip; ` +
                    `drawn ${Math.round(median(times))} ms after the page's start (median of ${loads}: ${times.map(Math.round).join(" ")})`);
    }

    // The replay: each change of the board's pixels after Auto Solve, with 3 plates.
    const page = await open(browser, `http://127.0.0.1:${port}/`);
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
    console.log(`replay tick at 300 ms: median ${median(ticks)} ms (${ticks.join(" ")}), seen by screenshots of the board`);
} finally {
    await browser.close();
    server.kill();
}
