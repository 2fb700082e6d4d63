// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// firefox.mjs: what the Firefox check and the web benchmark share: Debian's Firefox ESR started
// through puppeteer-core over WebDriver BiDi (installed by npm into a folder of the build, named by
// ZARN_NODE_DIR), in a window on the X server named by DISPLAY, since headless Firefox gets no
// WebGL here; the game's page opened in it, and its pixels read from screenshots.
import { createRequire } from "node:module";
import path from "node:path";
import { canvasBox, recordMessages, shooterIn } from "./chromium.mjs";

const require = createRequire(path.resolve(process.env.ZARN_NODE_DIR, "package.json"));
const puppeteer = require("puppeteer-core");

// Firefox's preferences (prefs) take away what a browser may lack.
export async function launch(prefs = {})
{
    return puppeteer.launch({
        browser: "firefox",
        executablePath: process.env.ZARN_FIREFOX || "/usr/bin/firefox-esr",
        headless: false,
        defaultViewport: { width: 1000, height: 640 },
        extraPrefsFirefox: prefs,
    });
}

// Opens url in a page of its own, with the page's messages, errors and failed requests kept;
// ratio is the device pixel ratio, screen the viewport, and init a script run before the page's
// own.
export async function open(browser, url, ratio = 1, screen = { width: 1000, height: 640 },
                           init = null)
{
    const page = await browser.newPage();
    await page.setViewport({ ...screen, deviceScaleFactor: ratio });
    recordMessages(page);
    page.ratio = ratio;
    if (init)
        await page.evaluateOnNewDocument(init);
    await page.goto(url);
    return page;
}

// Whether the element is laid out and not hidden.
export async function isVisible(page, selector)
{
    return page.evaluate((selector) => {
        const element = document.querySelector(selector);
        return !!element && element.getClientRects().length > 0 &&
               getComputedStyle(element).visibility !== "hidden";
    }, selector);
}

export async function textOf(page, selector)
{
    return page.evaluate((selector) => document.querySelector(selector)?.textContent ?? "",
                         selector);
}

// Decodes screenshots of the canvas in a blank page of the same browser.
export async function shooter(browser)
{
    return shooterIn(await browser.newPage());
}
