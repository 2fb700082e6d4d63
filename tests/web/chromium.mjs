// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// chromium.mjs: what the web check and the web benchmark share: Debian's Chromium started
// headless through playwright-core (installed by npm into a folder of the build, named by
// ZARN_NODE_DIR), the game's page opened in it, and its pixels read from screenshots; and what
// works on a page of either browser (its messages, its service worker, the server stopped).
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(path.resolve(process.env.ZARN_NODE_DIR, "package.json"));
const { chromium } = require("playwright-core");

// More arguments for Chromium (extra) take away what a browser may lack.
export async function launch(extra = [])
{
    return chromium.launch({
        executablePath: process.env.ZARN_CHROMIUM || "/usr/bin/chromium",
        headless: true,
        // WebGL, which Qt draws with, through the software renderer; root has no sandbox.
        args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox", ...extra],
    });
}

// Opens url in a page of its own; ratio is the device pixel ratio, screen what else the context
// emulates (its viewport, touch, a phone), and init a script run before the page's own. The
// page's messages collect what the console shows and every request that failed.
// Keeps what a page says on its console, its uncaught errors and its failed requests in
// page.messages; Playwright's and Puppeteer's pages raise the same events.
export function recordMessages(page)
{
    page.messages = [];
    page.on("console", (m) => page.messages.push(m.text()));
    page.on("pageerror", (e) => page.messages.push("page error: " + e.message));
    page.on("response", (r) => {
        if (r.status() >= 400)
            page.messages.push(`HTTP ${r.status()}: ${r.url()}`);
    });
}

export async function open(browser, url, ratio = 1, screen = {}, init = null)
{
    const context = await browser.newContext({
        viewport: { width: 1000, height: 640 },
        deviceScaleFactor: ratio,
        ...screen,
    });
    const page = await context.newPage();
    recordMessages(page);
    page.ratio = ratio;
    if (init)
        await page.addInitScript(init);
    await page.goto(url);
    return page;
}

// The canvas's place in the page, in CSS pixels, as shown: the page tells Qt the canvas's box
// before its scale.
export async function canvasBox(page)
{
    return page.evaluate(() => {
        const r = Element.prototype.getBoundingClientRect.call(document.getElementById("screen"));
        return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
}

// A screenshot of the canvas whose pixels can be read at the window's own coordinates; ratio is
// its pixels to one of the window's.
export class Shot {
    constructor(helper, width, height, ratio)
    {
        this.helper = helper;
        this.width = width;
        this.height = height;
        this.ratio = ratio;
    }

    // [r, g, b] at (x, y) of the window, in logical pixels.
    async at(x, y)
    {
        return (await this.many([[x, y]]))[0];
    }

    async many(points)
    {
        return this.helper.evaluate(
            ([points, ratio]) => points.map(([x, y]) => {
                const i = (Math.round((y + 0.5) * ratio - 0.5) * window.shot.width +
                           Math.round((x + 0.5) * ratio - 0.5)) * 4;
                return [window.shot.data[i], window.shot.data[i + 1], window.shot.data[i + 2]];
            }),
            [points, this.ratio]);
    }
}

// Decodes screenshots in a blank page of the same browser.
export async function shooter(browser)
{
    return shooterIn(await (await browser.newContext()).newPage());
}

// Takes screenshots of a page's canvas and decodes them in helper, a blank page of the same
// browser, either browser's.
export function shooterIn(helper)
{
    return async (page, file) => {
        const box = await canvasBox(page);
        const png = Buffer.from(await page.screenshot({ clip: box, path: file }));
        // The window's own width, which the page may show smaller.
        const width = await page.evaluate(() => document.getElementById("screen").offsetWidth);
        const pixels = await helper.evaluate(async (data) => {
            const blob = await (await fetch("data:image/png;base64," + data)).blob();
            const bitmap = await createImageBitmap(blob);
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext("2d");
            context.drawImage(bitmap, 0, 0);
            window.shot = context.getImageData(0, 0, bitmap.width, bitmap.height);
            return bitmap.width;
        }, png.toString("base64"));
        return new Shot(helper, box.width, box.height, pixels / width);
    };
}

// The shipped picture is wood: brown, far from the grey of the window and the poles.
export function isWood([r, g, b])
{
    return r > g && g > b && r - b >= 60 && g >= 70;
}

// Whether the shot shows wood at each of the points.
export const woodOn = async (shot, points) => (await shot.many(points)).map(isWood);

// Records every line the page shows in its status, from before its own script runs: an init
// script for open().
export function recordStatus()
{
    window.statusSeen = [];
    new MutationObserver(() => {
        const line = document.getElementById("status");
        if (line && window.statusSeen[window.statusSeen.length - 1] !== line.textContent)
            window.statusSeen.push(line.textContent);
    }).observe(document, { subtree: true, childList: true, characterData: true });
}

// Fails unless the page's console has stayed quiet: no message, no uncaught error, no failed
// request.
export function quiet(page, what)
{
    if (page.messages.length)
        throw new Error(`the console is not quiet ${what}: ${page.messages.join(" | ")}`);
}

// Waits up to ms for check() to give something true, and gives it, or null.
export async function waitFor(ms, check, every = 50)
{
    const end = Date.now() + ms;
    for (;;) {
        const result = await check();
        if (result)
            return result;
        if (Date.now() > end)
            return null;
        await new Promise((done) => setTimeout(done, every));
    }
}

export function median(values)
{
    const sorted = [...values].sort((a, b) => a - b);
    const n = sorted.length;
    return n === 0 ? NaN : n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// The page's service worker's caches and the paths of the files they keep, once a worker has
// taken the page over, or null.
export async function keptFiles(page)
{
    return page.evaluate(async () => {
        const worker = await navigator.serviceWorker.getRegistration();
        if (!worker || !worker.active || !navigator.serviceWorker.controller)
            return null;
        const names = await caches.keys();
        const files = [];
        for (const name of names)
            for (const request of await (await caches.open(name)).keys())
                files.push(new URL(request.url).pathname);
        return { names, files };
    });
}

// Runs work with the check's web server (ZARN_WEB_SERVER) stopped, so that nothing but what a
// service worker kept can come; the server goes on afterwards, whatever work did.
export async function withServerStopped(work)
{
    const server = Number(process.env.ZARN_WEB_SERVER);
    if (!server)
        throw new Error("ZARN_WEB_SERVER names no server to stop");
    process.kill(server, "SIGSTOP");
    try {
        return await work();
    } finally {
        process.kill(server, "SIGCONT");
    }
}

// Takes the page's WebGL away, as a browser does when its graphics are reset, and gives what is
// wrong with what the page does then, or null: it should say, at once, that the game cannot draw
// any more, in place of the window.
export async function loseGraphics(page)
{
    const { said, windowShown } = await page.evaluate(async () => {
        const canvas = document.getElementById("screen");
        (canvas.getContext("webgl2") || canvas.getContext("webgl"))
            .getExtension("WEBGL_lose_context").loseContext();
        const status = document.getElementById("status");
        const shown = (element) => element.getClientRects().length > 0;
        for (let waited = 0; waited < 5000; waited += 50) {
            if (shown(status) && /graphics/.test(status.textContent))
                break;
            await new Promise((done) => setTimeout(done, 50));
        }
        return { said: shown(status) ? status.textContent : "", windowShown: shown(canvas) };
    });
    if (!/cannot draw any more\. Play again$/.test(said))
        return `with its graphics taken away the page says "${said}"`;
    return windowShown ? "with its graphics taken away the empty window is still shown" : null;
}

// How the page shows its window on a screen of width x height CSS pixels at ratio device pixels
// a pixel: the scale it is shown at, the width the page is laid out at, and what is wrong, or
// null. Nothing is, when the whole frame is shown, scaled down only where it does not fit, with
// nothing to scroll and the caption scaled with it, and the canvas holds the device pixels it
// is shown on (the window's own below one device pixel a pixel, where Qt cannot draw).
export async function fitOf(page, { name, width, height, ratio })
{
    const seen = await page.evaluate(() => {
        const frame = document.getElementById("frame").getBoundingClientRect();
        const canvas = document.getElementById("screen");
        const room = document.documentElement;
        return {
            frame: [frame.left, frame.top, frame.right, frame.bottom],
            shown: Element.prototype.getBoundingClientRect.call(canvas).width,
            pixels: [canvas.width, canvas.height],
            caption: document.getElementById("caption").getBoundingClientRect().height,
            layout: window.innerWidth,
            scroll: [room.scrollWidth - room.clientWidth, room.scrollHeight - room.clientHeight],
        };
    });
    const [left, top, right, bottom] = seen.frame;
    const scale = seen.shown / 841;
    const fitted = Math.max((right - left) / width, (bottom - top) / height);
    const drawnAt = Math.max(1, ratio * scale);
    const want = [841 * drawnAt, 481 * drawnAt];
    const faults = [
        [left < -0.5 || top < -0.5 || right > width + 0.5 || bottom > height + 0.5,
         `the frame ${seen.frame.join(" ")} is cut on a screen of ${width} x ${height}`],
        [seen.scroll[0] > 0 || seen.scroll[1] > 0, `the page scrolls by ${seen.scroll.join(" x ")}`],
        [scale > 1.001 || (scale < 0.999 && fitted < 0.99),
         `the window is shown at ${scale.toFixed(3)}, filling ${fitted.toFixed(3)} of the screen`],
        [Math.abs(seen.caption - 22 * scale) > 0.5,
         `the caption is ${seen.caption} high at a scale of ${scale.toFixed(3)}`],
        [Math.abs(seen.pixels[0] - want[0]) > 1.5 || Math.abs(seen.pixels[1] - want[1]) > 1.5,
         `the canvas holds ${seen.pixels.join(" x ")} pixels, shown on ${want.map(Math.round).join(" x ")}`],
    ];
    const fault = faults.find(([wrong]) => wrong);
    return { scale, layout: seen.layout, problem: fault ? `${name}: ${fault[1]}` : null };
}
