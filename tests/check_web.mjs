// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// check_web.mjs URL OUT_DIR: plays the served game in headless Chromium as a player would and
// fails at the first thing that is not as on the desktop; screenshots go to OUT_DIR. Texts on
// the canvas are read with tesseract, the plates from their pixels. Run by check_web.sh.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { canvasBox, fitOf, keptFiles, launch, loseGraphics, median, open, quiet, recordStatus,
         shooter, waitFor, withServerStopped, woodOn } from "./web/chromium.mjs";

const [url, out, site] = process.argv.slice(2);
const failures = [];
function fail(message)
{
    throw new Error(message);
}

// The window's layout: the poles' images are 265 wide from x = 0, 288, 576; a plate is 30
// high and 23 wide for each of its number, centred on its pole, the lowest 20 above the foot.
const poleX = [0, 0, 288, 576];
const plateCentre = (pole, level) => [poleX[pole] + 132, 342 - 30 * level];
const control = {
    autoSolve: [48, 448], restart: [376, 448], exit: [460, 448], field: [460, 402],
    counter: { x: 240, y: 384, width: 89, height: 41 },
    // Inside the field's frame, which tesseract would take for a picture.
    fieldText: { x: 426, y: 394, width: 69, height: 17 },
};

// One thread: tesseract's threads wait for each other, spinning, and on a busy machine one read
// took minutes.
const ocrOptions = {
    encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], env: { ...process.env, OMP_THREAD_LIMIT: "1" },
};

// The text tesseract reads in a part of the window (in its logical pixels).
async function read(page, part, name)
{
    const box = await canvasBox(page);
    const file = path.join(out, `web-${name}.png`);
    await page.screenshot({ path: file, clip: { x: box.x + part.x, y: box.y + part.y,
                                                width: part.width, height: part.height } });
    // A white margin, as on a page of text.
    const framed = file.replace(/\.png$/, "-ocr.png");
    execFileSync("convert", [file, "-bordercolor", "white", "-border", "20", framed]);
    const mode = part.height > 60 ? "6" : "7";
    return execFileSync("tesseract", [framed, "stdout", "--psm", mode], ocrOptions)
        .replace(/\s+/g, " ").trim();
}

// Where the window's point (x, y) is on the page, which may show the window smaller.
async function onPage(page, [x, y])
{
    const box = await canvasBox(page);
    const k = box.width / 841;
    return [box.x + x * k, box.y + y * k];
}

async function click(page, point, options = {})
{
    const [x, y] = await onPage(page, point);
    await page.mouse.click(x, y, options);
}

async function tap(page, point)
{
    const [x, y] = await onPage(page, point);
    await page.touchscreen.tap(x, y);
}

// Where tesseract reads word in the window, or null; the screenshot is read at twice its size.
async function locate(page, word, name)
{
    const box = await canvasBox(page);
    const file = path.join(out, `web-${name}.png`);
    await page.screenshot({ path: file, clip: box });
    const framed = file.replace(/\.png$/, "-ocr.png");
    execFileSync("convert", [file, "-resize", "200%", "-bordercolor", "white", "-border", "20",
                             framed]);
    const table = execFileSync("tesseract", [framed, "stdout", "--psm", "11", "tsv"], ocrOptions);
    for (const line of table.split("\n")) {
        const cells = line.split("\t");
        if (cells.length === 12 && cells[11].trim() === word) {
            const [left, top, width, height] = cells.slice(6, 10).map(Number);
            const k = 841 / box.width / (2 * page.ratio);
            return [(left - 20 + width / 2) * k, (top - 20 + height / 2) * k];
        }
    }
    return null;
}

const started = async (page, shoot) => {
    if (!(await waitFor(60000, () => page.isVisible("#screen"))))
        fail(`the game did not start: ${page.messages.join(" | ")}`);
    return waitFor(20000, async () => (await woodOn(await shoot(page), [plateCentre(1, 2)]))[0],
                   200);
};

// --- Opened from a file: Chromium loads no program from one, and the page says what to do.
async function checkFile(browser)
{
    const page = await open(browser, "file://" + path.resolve(site, "index.html"));
    const said = await waitFor(20000, async () => {
        const text = await page.textContent("#status");
        return /only from a web server/.test(text) ? text : null;
    });
    await page.screenshot({ path: path.join(out, "web-file.png") });
    if (!said)
        fail(`opened from a file the page says "${await page.textContent("#status")}"`);
    if (!/python3 -m http\.server.*http:\/\/localhost:8000\//.test(said))
        fail(`opened from a file the page gives no command and address: "${said}"`);
    const errors = page.messages.filter((m) => /page error/.test(m));
    if (errors.length)
        fail(`opened from a file the page throws: ${errors.join(" | ")}`);
    await page.context().close();
}

// --- A browser without WebAssembly or WebGL: the page names what is missing. Chromium keeps
// WebAssembly whatever its flags; a page where it is gone stands for a browser without it.
async function checkLacking()
{
    const rows = [
        { without: "WebAssembly", flags: [], init: () => { delete window.WebAssembly; },
          says: /runs no WebAssembly/ },
        { without: "WebGL", flags: ["--disable-webgl"], init: null, says: /has no WebGL/ },
    ];
    for (const { without, flags, init, says } of rows) {
        const lacking = await launch(flags);
        try {
            const page = await open(lacking, url, 1, {}, init);
            const text = await waitFor(10000, async () => {
                const line = await page.textContent("#status");
                return says.test(line) ? line : null;
            });
            if (!text)
                fail(`without ${without} the page says "${await page.textContent("#status")}"`);
        } finally {
            await lacking.close();
        }
    }
}

// The page on a screen of width x height CSS pixels: the whole frame is shown, scaled down only
// where it does not fit, with nothing to scroll, and drawn at the resolution it is shown at, or
// at the window's own where that is less.
async function checkFits(page, shoot, width, height, ratio, name)
{
    await page.waitForTimeout(300);
    const { scale, layout, problem } = await fitOf(page, { name, width, height, ratio });
    if (layout !== width)
        fail(`${name}: the page is laid out ${layout} wide on a screen ${width} wide`);
    if (problem)
        fail(problem);
    const drawn = await waitFor(5000, async () => {
        const plates = await woodOn(await shoot(page), [plateCentre(1, 0), plateCentre(1, 2),
                                                        plateCentre(1, 3), plateCentre(3, 0)]);
        return plates.join() === [true, true, false, false].join();
    }, 200);
    if (!drawn)
        fail(`${name}: the three plates are not drawn where they stand`);
    await page.screenshot({ path: path.join(out, `web-${name}.png`) });
    return scale;
}

// A phone's browser as Chromium emulates it, Android's, whose on-screen keyboard Qt opens.
const phone = (width, height) => ({
    viewport: { width, height }, isMobile: true, hasTouch: true,
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/141.0.0.0 Mobile Safari/537.36",
});

async function checkScreens(browser, shoot)
{
    const screens = [
        { name: "phone-portrait", width: 390, height: 844, ratio: 3, phone: true },
        { name: "phone-landscape", width: 844, height: 390, ratio: 3, phone: true },
        { name: "tablet", width: 820, height: 1180, ratio: 2, phone: true },
        { name: "laptop", width: 800, height: 600, ratio: 1 },
        // 150 % zoom in a window of 1280 x 720: CSS pixels of 1.5 device pixels.
        { name: "zoom-150", width: 853, height: 480, ratio: 1.5 },
        { name: "desktop", width: 1280, height: 800, ratio: 1 },
    ];
    for (const { name, width, height, ratio, phone: isPhone } of screens) {
        const screen = isPhone ? phone(width, height) : { viewport: { width, height } };
        const page = await open(browser, url, ratio, screen);
        await started(page, shoot);
        const scale = await checkFits(page, shoot, width, height, ratio, name);
        console.log(`${name} (${width} x ${height} at ${ratio}): shown at ${scale.toFixed(3)}`);
        if (name === "phone-portrait") {
            // Turned, the phone shows the window larger, drawn anew at its new resolution.
            await page.setViewportSize({ width: height, height: width });
            await checkFits(page, shoot, height, width, ratio, "phone-turned");
        }
        await page.context().close();
    }
}


// --- Touch, on a phone: taps move a plate as clicks do and press buttons, the slider follows a
// finger, the field opens the on-screen keyboard and takes its digits, and a long press opens no
// menu of the page.
async function checkTouch(browser, shoot)
{
    const page = await open(browser, url, 3, phone(844, 390));
    await started(page, shoot);
    const plates = async (points) => (await woodOn(await shoot(page), points)).join();
    await tap(page, plateCentre(1, 2));
    await page.waitForTimeout(200);
    await tap(page, [700, 150]);
    if (!(await waitFor(5000, async () => (await plates([plateCentre(3, 0), plateCentre(1, 2)])) === "true,false")))
        fail("a tap on plate 1 and one on pole 3 did not move it");
    await page.screenshot({ path: path.join(out, "web-taps.png") });
    await tap(page, control.restart);
    if (!(await waitFor(5000, async () => (await plates([plateCentre(3, 0), plateCentre(1, 2)])) === "false,true")))
        fail("a tap on Start/Restart did not start a new game");

    // A finger on the slider's handle, drawn to its right end: the fastest speed.
    const cdp = await page.context().newCDPSession(page);
    const finger = async (type, point) => cdp.send("Input.dispatchTouchEvent", {
        type, touchPoints: point ? [{ x: point[0], y: point[1] }] : [],
    });
    const [handleX, handleY] = await onPage(page, [143, 452]);
    const [endX] = await onPage(page, [260, 452]);
    await finger("touchStart", [handleX, handleY]);
    for (let step = 1; step <= 8; ++step)
        await finger("touchMove", [handleX + (endX - handleX) * step / 8, handleY]);
    await finger("touchEnd");
    await tap(page, control.autoSolve);
    const asked = Date.now();
    if (!(await waitFor(8000, async () => (await plates([plateCentre(3, 0), plateCentre(3, 2)])) === "true,true", 50)))
        fail("a tap on Auto Solve did not solve the game");
    if (Date.now() - asked > 1500)
        fail(`after the slider was drawn to its end the solution took ${Date.now() - asked} ms`);

    // A long press opens no menu of the page, on the window or on its caption. Headless Chromium
    // raises nothing for a long press, so the page is given the event a phone's browser raises.
    const menus = await page.evaluate(() => ["screen", "title"].filter((id) => {
        const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
        return document.getElementById(id).dispatchEvent(menu);
    }));
    if (menus.length)
        fail(`a long press opens the page's menu on ${menus.join(" and ")}`);

    // The field: a tap gives the on-screen keyboard an input to type into; its digits reach it.
    await tap(page, control.field);
    await page.waitForTimeout(300);
    const typing = await page.evaluate(() => document.activeElement.tagName);
    if (typing !== "INPUT")
        fail(`a tap on the field opens no on-screen keyboard: the page's focus is on ${typing}`);
    await page.keyboard.press("Backspace");
    await page.keyboard.insertText("5");
    await tap(page, control.restart);
    if (!(await waitFor(5000, async () => (await plates([plateCentre(1, 4), plateCentre(1, 5)])) === "true,false")))
        fail(`the digit 5 from the on-screen keyboard did not give 5 plates: ${await plates([plateCentre(1, 2), plateCentre(1, 4), plateCentre(1, 5)])}`);
    await page.screenshot({ path: path.join(out, "web-touch-field.png") });
    quiet(page, "in play by touch");
    await page.context().close();
}

// --- Offline once loaded, and installable: the service worker keeps the page's files in a
// cache named by the version, and a worker that takes over drops the caches of other versions.
async function checkOffline(browser, shoot)
{
    const page = await open(browser, url, 1);
    await started(page, shoot);
    const kept = () => keptFiles(page);
    const cached = await waitFor(20000, kept, 300);
    if (!cached)
        fail("no service worker took the page over");
    if (cached.names.length !== 1 || !/^zarntower-\d+\.\d+\.\d+$/.test(cached.names[0]))
        fail(`the page's files are kept in the caches ${cached.names.join(", ")}`);
    for (const file of ["/", "/ZarnTower.wasm", "/ZarnTower.js", "/qtloader.js", "/manifest.json"])
        if (!cached.files.includes(file))
            fail(`the service worker keeps no ${file}: ${cached.files.join(" ")}`);
    const cdp = await page.context().newCDPSession(page);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    const why = installabilityErrors.map((e) => e.errorId).filter((id) => id !== "in-incognito");
    if (why.length)
        fail(`Chromium does not offer to install the page: ${why.join(", ")}`);
    const { url: manifest, errors } = await cdp.send("Page.getAppManifest");
    if (!manifest || errors.length)
        fail(`the page's manifest ${manifest} has errors: ${errors.map((e) => e.message).join(" | ")}`);

    // Offline, Chromium still lets the service worker's own requests through: the server is
    // stopped too, so that only what the worker kept can come.
    await page.context().setOffline(true);
    await withServerStopped(async () => {
        await page.reload({ timeout: 20000 }).catch(() =>
            fail("offline, with the server stopped, the page loaded once does not load again"));
        if (!(await started(page, shoot)))
            fail("offline, the page loaded once does not start the game again");
        await click(page, plateCentre(1, 2));
        await page.waitForTimeout(200);
        await click(page, [700, 150]);
        if (!(await waitFor(5000, async () => (await woodOn(await shoot(page), [plateCentre(3, 0)]))[0])))
            fail("offline, a click on plate 1 and one on pole 3 did not move it");
        await page.screenshot({ path: path.join(out, "web-offline.png") });
    });

    // A cache of another version goes once a worker takes over again.
    await page.context().setOffline(false);
    await page.evaluate(async () => {
        await caches.open("zarntower-0.0.1");
        await (await navigator.serviceWorker.getRegistration()).unregister();
    });
    await page.reload();
    await started(page, shoot);
    const again = await waitFor(20000, async () => {
        const now = await kept();
        return now && !now.names.includes("zarntower-0.0.1") ? now : null;
    }, 300);
    if (!again)
        fail(`the cache of another version stays: ${(await kept())?.names.join(", ")}`);
    await page.context().close();
}

// --- The browser takes the page's WebGL away: the page says the game cannot draw any more,
// where Qt would leave an empty window.
async function checkLostGraphics(browser, shoot)
{
    const page = await open(browser, url, 1);
    if (!(await started(page, shoot)))
        fail("the game does not start for its graphics to be taken away");
    const wrong = await loseGraphics(page);
    if (wrong)
        fail(wrong);
    await page.screenshot({ path: path.join(out, "web-lost-graphics.png") });
    quiet(page, "with the graphics taken away");
    await page.context().close();
}

// The browser's own log, to tell its trouble (a GPU process gone, say) from the game's.
const browserLog = path.join(out, "web-chromium.log");
const browser = await launch(["--enable-logging=file", `--log-file=${browserLog}`]);
try {
    const shoot = await shooter(browser);
    const page = await open(browser, url, 2, {}, recordStatus);

    // --- The page: its title, a line while the game loads, then the window under its caption.
    const title = await page.title();
    if (title !== "Hanoi's Tower Zarn")
        fail(`the page's title is "${title}"`);
    const loading = await page.textContent("#status");
    if (!/Downloading|Compiling/.test(loading))
        fail(`no line while the game loads, but "${loading}"`);
    const shown = await waitFor(60000, () => page.isVisible("#screen"));
    if (!shown)
        fail(`the game did not start within 60 s: ${page.messages.join(" | ")}`);
    // While it loads, the page says what it does: the share downloaded, then the compiling.
    const lines = await page.evaluate(() => window.statusSeen);
    const share = lines.findIndex((l) => /^Downloading the game: \d+ % of \d+\.\d MB$/.test(l));
    const compiling = lines.findIndex((l) => /^Compiling the game/.test(l));
    if (share < 0 || compiling < share)
        fail(`while loading the page did not say its share downloaded, then compiling: ${lines.join(" | ")}`);
    const description = await page.getAttribute('meta[name="description"]', "content");
    if (!/Tower of Hanoi/.test(description || ""))
        fail(`the page's description is "${description}"`);
    const caption = await waitFor(10000, async () => (await page.textContent("#title")) || null);
    if (caption !== "Hanoi's Tower -- Zarn")
        fail(`the window's caption is "${caption}"`);
    const box = await canvasBox(page);
    if (box.width !== 841 || box.height !== 481)
        fail(`the client area is ${box.width} x ${box.height}, not 841 x 481`);
    const backing = await page.evaluate(() => {
        const c = document.getElementById("screen");
        return [c.width, c.height];
    });
    if (backing[0] !== 841 * 2 || backing[1] !== 481 * 2)
        fail(`at 2 device pixels a pixel the canvas holds ${backing.join(" x ")} pixels`);

    // --- The first game: three plates of the picture on pole 1, the window's grey to its edges.
    let shot = await waitFor(20000, async () => {
        const s = await shoot(page);
        return (await woodOn(s, [plateCentre(1, 2)]))[0] ? s : null;
    }, 200);
    if (!shot)
        fail("the plates do not show the picture");
    await shoot(page, path.join(out, "web-start.png"));
    const start = await woodOn(shot, [
        plateCentre(1, 0), plateCentre(1, 1), plateCentre(1, 2), plateCentre(1, 3),
        [100, 342], [100, 312], [111, 312], [111, 282], [123, 282],
        plateCentre(2, 0), plateCentre(3, 0)]);
    const expected = [true, true, true, false, true, false, true, false, true, false, false];
    if (start.join() !== expected.join())
        fail(`the first game is not three plates on pole 1: ${start.join()}`);
    const corners = await shot.many([[1, 1], [839, 479], [420, 478]]);
    for (const [r, g, b] of corners)
        if (r > 250 && g > 250 && b > 250)
            fail(`the window does not fill the canvas: white at a corner (${corners.join(" ")})`);

    // --- One move by two clicks: plate 1 onto pole 3, and the move counted.
    await click(page, plateCentre(1, 2));
    await page.waitForTimeout(200);
    await click(page, [700, 150]);
    shot = await waitFor(5000, async () => {
        const s = await shoot(page);
        return (await woodOn(s, [plateCentre(3, 0)]))[0] ? s : null;
    });
    if (!shot)
        fail("a click on plate 1 and one on pole 3 did not move it");
    if ((await woodOn(shot, [plateCentre(1, 2)]))[0])
        fail("plate 1 is still on pole 1 after its move");
    await shoot(page, path.join(out, "web-move.png"));
    const counter = await read(page, control.counter, "counter");
    if (!/Move\s*#\s*1\b/.test(counter))
        fail(`the move counter reads "${counter}", not "Move #1"`);

    // --- A new game and Auto Solve at the slider's first speed: the ticks, then the end.
    await click(page, control.restart);
    await waitFor(5000, async () => (await woodOn(await shoot(page), [plateCentre(1, 2)]))[0]);
    const board = { x: box.x, y: box.y, width: 841, height: 377 };
    let last = await page.screenshot({ clip: board });
    await click(page, control.autoSolve);
    const clicked = Date.now();
    const changes = [];
    while (Date.now() - clicked < 8000 && changes.length < 7) {
        const now = await page.screenshot({ clip: board });
        if (!now.equals(last)) {
            changes.push(Date.now());
            last = now;
        }
    }
    shot = await shoot(page, path.join(out, "web-solved.png"));
    const solved = await woodOn(shot, [plateCentre(3, 0), plateCentre(3, 1), plateCentre(3, 2),
                                       plateCentre(1, 0), plateCentre(2, 0)]);
    if (solved.join() !== [true, true, true, false, false].join())
        fail(`Auto Solve did not bring the three plates to pole 3: ${solved.join()}`);
    // A busy machine's screenshot may take longer than a tick: a move it missed makes one
    // interval two ticks long, which the median hardly feels.
    if (changes.length < 4)
        fail(`Auto Solve showed only ${changes.length} of its 7 moves to the screenshots`);
    const ticks = changes.slice(1).map((t, i) => t - changes[i]);
    const tick = median(ticks);
    console.log(`replay: ${changes.length} of 7 moves seen, the first ${changes[0] - clicked} ms after the click, ticks ${ticks.join(" ")} ms, median ${tick} ms (slider untouched: 300 ms)`);
    if (!(tick > 150 && tick < 1000))
        fail(`the replay's median tick is ${tick} ms, far from 300`);

    // --- The field: 12 typed and Enter give 11 plates, and the field says 11.
    await click(page, control.field);
    for (let i = 0; i < 3; ++i)
        await page.keyboard.press("Backspace");
    await page.keyboard.type("12");
    await page.keyboard.press("Enter");
    shot = await waitFor(5000, async () => {
        const s = await shoot(page);
        return (await woodOn(s, [plateCentre(1, 10)]))[0] ? s : null;
    });
    if (!shot)
        fail("12 and Enter did not start a game of 11 plates");
    const eleven = await woodOn(shot, [[8, 342], [8, 312], [20, 312], plateCentre(1, 10),
                                       plateCentre(1, 11)]);
    if (eleven.join() !== [true, false, true, true, false].join())
        fail(`the game of 12 asked for is not 11 plates: ${eleven.join()}`);
    await shoot(page, path.join(out, "web-eleven.png"));
    // Tab takes the focus on to Start/Restart, and the caret out of the field's text.
    await page.keyboard.press("Tab");
    const field = await read(page, control.fieldText, "field");
    if (field !== "11")
        fail(`the field reads "${field}" after 12 was asked for, not 11`);

    // --- A pasted "abc": the browser hands the page its clipboard in a paste event (Ctrl+V,
    // which the field itself refuses), then Shift+Insert pastes it; Enter gives the error box.
    await click(page, control.field);
    for (let i = 0; i < 3; ++i)
        await page.keyboard.press("Backspace");
    await page.evaluate(() => {
        const data = new DataTransfer();
        data.setData("text/plain", "abc");
        document.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
    });
    await page.keyboard.press("Shift+Insert");
    await page.keyboard.press("Tab");
    const pasted = await read(page, control.fieldText, "pasted");
    if (pasted !== "abc")
        fail(`Shift+Insert did not paste "abc": the field reads "${pasted}"`);
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Enter");
    const whole = { x: 0, y: 0, width: 841, height: 481 };
    const boxText = await waitFor(5000, async () => {
        const text = await read(page, whole, "error");
        return /abc.{0,2} is not a valid integer value\./.test(text) ? text : null;
    }, 300);
    if (!boxText)
        fail(`no error box for "abc": the window reads "${await read(page, whole, "error")}"`);
    // It first stands in the middle of the window, where Qt places it.
    const placed = await locate(page, "integer", "error-place");
    if (!placed || Math.abs(placed[0] - 470) > 120 || Math.abs(placed[1] - 220) > 80)
        fail(`the error box does not stand in the middle of the window: its text is at ${placed}`);
    // Its title bar dragged far off the canvas, the box stays whole on it; a click on the board
    // behind it leaves it the keyboard. Its title bar is 32 pixels above its text.
    const [titleX, titleY] = await onPage(page, [placed[0] - 90, placed[1] - 32]);
    await page.mouse.move(titleX, titleY);
    await page.mouse.down();
    for (let step = 1; step <= 3; ++step)
        await page.mouse.move(titleX - 250 * step, titleY + 200 * step);
    await page.mouse.up();
    await page.waitForTimeout(300);
    const dragged = await read(page, whole, "error-dragged");
    if (!/abc.{0,2} is not a valid integer value/.test(dragged))
        fail(`the error box dragged off the canvas is not whole on it: the window reads "${dragged}"`);
    const moved = await locate(page, "integer", "error-moved");
    if (!moved || moved[0] > placed[0] - 100 || moved[1] < placed[1] + 100)
        fail(`the error box dragged to the lower left stands with its text at ${moved}, from ${placed}`);
    await click(page, [700, 150]);
    await page.waitForTimeout(300);
    // OK, by the keyboard: the box goes, and the game goes on with its 11 plates.
    await page.keyboard.press("Enter");
    const gone = await waitFor(5000, async () => {
        const text = await read(page, whole, "after-error");
        return /not a valid integer/.test(text) ? null : text;
    }, 300);
    if (!gone)
        fail("the error box stays after OK");
    await click(page, plateCentre(1, 10));
    await page.waitForTimeout(200);
    await click(page, [420, 150]);
    shot = await waitFor(5000, async () => {
        const s = await shoot(page);
        return (await woodOn(s, [plateCentre(2, 0)]))[0] ? s : null;
    });
    if (!shot)
        fail("after the error box a move by clicks does nothing");
    if (!(await woodOn(shot, [[8, 342]]))[0])
        fail("after the error box the game of 11 plates is gone");

    // --- Alt+X ends the program, and the page says so.
    await page.keyboard.press("Alt+x");
    const ended = await waitFor(5000, async () => {
        const text = (await page.isVisible("#status")) && (await page.textContent("#status"));
        return text && /has ended/.test(text) ? text : null;
    });
    if (!ended)
        fail(`Alt+X did not end the game: ${page.messages.slice(-5).join(" | ")}`);
    if (await page.isVisible("#screen"))
        fail("the window is still shown after the game has ended");
    await page.screenshot({ path: path.join(out, "web-ended.png") });
    // What an end might still throw comes at once; then the page is closed, so that what the
    // browser reports later (its GPU process gone with the page's contexts, say) is not taken
    // for the game's.
    await page.waitForTimeout(500);
    quiet(page, "in play, with the error box, and after Alt+X");
    await page.context().close();

    // --- Again from the start at one device pixel a pixel: the keyboard, then the close button.
    const second = await open(browser, url, 1);
    if (!(await waitFor(60000, () => second.isVisible("#screen"))))
        fail("the page did not start the game again");
    const onPole = async (pole) => (await woodOn(await shoot(second),
                                                 [plateCentre(pole, 0), plateCentre(pole, 2)]))
        .every((wood) => wood);
    if (!(await waitFor(20000, () => onPole(1), 200)))
        fail("at one device pixel a pixel the plates do not show the picture");
    // Alt+O gives the slider the keys, End its fastest speed, and Alt+A solves at 50 ms a move:
    // the 7 moves take well under the 2.1 s of the first speed.
    // The field's menu, and Select All in it: the keys go back to the game, with no click.
    await click(second, control.field, { button: "right" });
    const entry = await waitFor(5000, () => locate(second, "Select", "menu"), 300);
    if (!entry)
        fail("the field's menu shows no Select All");
    await click(second, entry);
    await second.waitForTimeout(300);
    await second.keyboard.press("Alt+o");
    await second.keyboard.press("End");
    await second.keyboard.press("Alt+a");
    const asked = Date.now();
    if (!(await waitFor(8000, () => onPole(3), 50)))
        fail("Alt+A did not solve the game");
    const solving = Date.now() - asked;
    console.log(`Alt+O, End, Alt+A: solved in ${solving} ms`);
    if (solving > 1500)
        fail(`after Alt+O and End the solution took ${solving} ms, as at the slower speeds`);
    // Keys pressed, from the field when asked, that must bring the plates onto pole.
    const pressed = async (keys, pole, fromField, what) => {
        if (fromField)
            await click(second, control.field);
        for (const key of keys)
            await second.keyboard.press(key);
        if (!(await waitFor(5000, () => onPole(pole), 100)))
            fail(what);
    };
    await pressed(["Alt+s"], 1, false, "Alt+S did not start a new game");
    // Tab order: Auto Solve, the slider, the field, Start/Restart. Enter presses the button the
    // focus is on.
    await pressed(["Shift+Tab", "Shift+Tab", "Enter"], 3, true,
                  "two Shift+Tab from the field and Enter did not press Auto Solve");
    await pressed(["Tab", "Enter"], 1, true, "Tab from the field and Enter did not press Start/Restart");
    await second.click("#close");
    if (!(await waitFor(5000, async () => /has ended/.test(await second.textContent("#status")))))
        fail("the caption's close button did not end the game");
    quiet(second, "after the field's menu, and after the close button");
    await second.context().close();

    // --- Exit, the button, ends the game as quietly.
    const third = await open(browser, url, 1);
    if (!(await waitFor(60000, () => third.isVisible("#screen"))))
        fail("the page did not start the game a third time");
    await waitFor(20000, async () => (await woodOn(await shoot(third), [plateCentre(1, 2)]))[0], 200);
    await click(third, control.exit);
    if (!(await waitFor(5000, async () => /has ended/.test(await third.textContent("#status")))))
        fail("Exit did not end the game");
    // The browser resetting its graphics afterwards leaves the end said.
    await third.evaluate(() => {
        const canvas = document.getElementById("screen");
        (canvas.getContext("webgl2") || canvas.getContext("webgl"))
            .getExtension("WEBGL_lose_context").loseContext();
    });
    await third.waitForTimeout(300);
    if (!/has ended/.test(await third.textContent("#status")))
        fail(`after Exit, its graphics taken away, the page says "${await third.textContent("#status")}"`);
    quiet(third, "after Exit");
    await third.context().close();

    await checkFile(browser);
    await checkLacking();
    await checkScreens(browser, shoot);
    await checkTouch(browser, shoot);
    await checkOffline(browser, shoot);
    await checkLostGraphics(browser, shoot);
    console.log("check_web: all passed");
} catch (e) {
    failures.push(e.message);
} finally {
    await browser.close();
}
if (failures.length) {
    const said = fs.existsSync(browserLog) ? fs.readFileSync(browserLog, "utf8").split("\n") : [];
    const gpu = said.filter((line) => /GPU|WebGL|crash/i.test(line)).slice(-10);
    if (gpu.length)
        console.error(`What the browser said of its GPU (all it said is in ${browserLog}):\n${gpu.join("\n")}`);
    console.error("FAIL: " + failures.join("\nFAIL: "));
    process.exit(1);
}
