// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// check_web_firefox.mjs URL OUT_DIR SITE: plays the served game in Firefox, in a window on the X
// server named by DISPLAY, as check_web.mjs plays it in Chromium, and fails at the first thing
// that is not as there: the loading lines, the window, its plates, a move, the counter, Auto
// Solve, the field, a text pasted from the system's clipboard into the field and its error box,
// dragged and clicked behind, Alt+X, the field's menu, Alt+O, Alt+A, Alt+S, the Tab order, the
// close button and Exit, the console quiet; the page opened from SITE as a file, on smaller
// screens, with its service worker and from it with the server stopped, and in a Firefox
// without WebAssembly or WebGL. Screenshots go to OUT_DIR as web-firefox-*.png. Run by
// check_web.sh.
import { execFileSync, spawn } from "node:child_process";
import path from "node:path";
import { canvasBox, fitOf, keptFiles, loseGraphics, quiet, recordStatus, waitFor, withServerStopped,
         woodOn } from "./web/chromium.mjs";
import { isVisible, launch, open, shooter, textOf } from "./web/firefox.mjs";

const [url, out, site] = process.argv.slice(2);
function fail(message)
{
    throw new Error(message);
}

// The window's layout, as check_web.mjs has it.
const poleX = [0, 0, 288, 576];
const plateCentre = (pole, level) => [poleX[pole] + 132, 342 - 30 * level];
const control = {
    autoSolve: [48, 448], restart: [376, 448], exit: [460, 448], field: [460, 402],
    counter: { x: 240, y: 384, width: 89, height: 41 },
    fieldText: { x: 426, y: 394, width: 69, height: 17 },
};

// The text tesseract reads in a part of the window (in its logical pixels).
async function read(page, part, name)
{
    const box = await canvasBox(page);
    const file = path.join(out, `web-firefox-${name}.png`);
    await page.screenshot({ path: file, clip: { x: box.x + part.x, y: box.y + part.y,
                                                width: part.width, height: part.height } });
    const framed = file.replace(/\.png$/, "-ocr.png");
    execFileSync("convert", [file, "-bordercolor", "white", "-border", "20", framed]);
    const mode = part.height > 60 ? "6" : "7";
    return execFileSync("tesseract", [framed, "stdout", "--psm", mode],
                        { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] })
        .replace(/\s+/g, " ").trim();
}

// Where tesseract reads word in the window, or null; the screenshot is read at twice its size.
async function locate(page, word, name)
{
    const box = await canvasBox(page);
    const file = path.join(out, `web-firefox-${name}.png`);
    await page.screenshot({ path: file, clip: box });
    const framed = file.replace(/\.png$/, "-ocr.png");
    execFileSync("convert", [file, "-resize", "200%", "-bordercolor", "white", "-border", "20",
                             framed]);
    const table = execFileSync("tesseract", [framed, "stdout", "--psm", "11", "tsv"],
                               { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    for (const cells of table.split("\n").map((line) => line.split("\t")))
        if (cells.length === 12 && cells[11].trim() === word) {
            const [left, top, width, height] = cells.slice(6, 10).map(Number);
            const k = 841 / box.width / (2 * page.ratio);
            return [(left - 20 + width / 2) * k, (top - 20 + height / 2) * k];
        }
    return null;
}

// Where the window's point (x, y) is on the page, which may show the window smaller.
async function onPage(page, [x, y])
{
    const box = await canvasBox(page);
    const k = box.width / 841;
    return [box.x + x * k, box.y + y * k];
}

async function click(page, point, button = "left")
{
    const [x, y] = await onPage(page, point);
    await page.mouse.click(x, y, { button });
}

async function chord(page, modifier, key)
{
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// A text on X's clipboard, as another program would leave it there; xclip serves it until it
// is ended.
function clipboard(text)
{
    const owner = spawn("xclip", ["-selection", "clipboard", "-quiet"],
                        { stdio: ["pipe", "ignore", "ignore"] });
    owner.stdin.end(text);
    return owner;
}
const started = async (page, shoot) => {
    if (!(await waitFor(60000, () => isVisible(page, "#screen"))))
        fail(`the game did not start at ${page.url()}: ${page.messages.join(" | ")}`);
    return waitFor(20000, async () => (await woodOn(await shoot(page), [plateCentre(1, 2)]))[0],
                   200);
};

// Plate 1 moved from pole 1 to pole 3 by two clicks, and the board saved as name; when, the
// circumstance the failure names.
async function firstMove(page, shoot, when, name)
{
    await click(page, plateCentre(1, 2));
    await pause(200);
    await click(page, [700, 150]);
    if (!(await waitFor(5000, async () => (await woodOn(await shoot(page), [plateCentre(3, 0)]))[0])))
        fail(`${when}, a click on plate 1 and one on pole 3 did not move it`);
    await shoot(page, path.join(out, `web-firefox-${name}.png`));
}

// --- Opened from a file, Firefox loads the program and the game plays.
async function checkFile(browser, shoot)
{
    const page = await open(browser, "file://" + path.resolve(site, "index.html"));
    if (!(await started(page, shoot)))
        fail(`opened from a file the game does not start: the page says "${await textOf(page, "#status")}"`);
    await firstMove(page, shoot, "opened from a file", "file");
    quiet(page, "opened from a file");
    await page.close();
}

// --- The page on a screen of width x height CSS pixels: the whole frame shown, scaled down
// only where it does not fit, with nothing to scroll, the caption scaled with it, and drawn at
// the resolution it is shown at, or at the window's own where that is less; then resized.
async function checkFits(page, shoot, { name, width, height, ratio })
{
    await pause(300);
    const { scale, problem } = await fitOf(page, { name, width, height, ratio });
    if (problem)
        fail(problem);
    const drawn = await waitFor(5000, async () => {
        const plates = await woodOn(await shoot(page), [plateCentre(1, 0), plateCentre(1, 2),
                                                        plateCentre(1, 3), plateCentre(3, 0)]);
        return plates.join() === [true, true, false, false].join();
    }, 200);
    if (!drawn)
        fail(`${name}: the three plates are not drawn where they stand`);
    await page.screenshot({ path: path.join(out, `web-firefox-${name}.png`) });
    console.log(`Firefox ${name} (${width} x ${height} at ${ratio}): shown at ${scale.toFixed(3)}`);
}

async function checkScreens(browser, shoot)
{
    const screens = [
        { name: "laptop", width: 800, height: 600, ratio: 1 },
        // 150 % zoom in a window of 1280 x 720, then the window made larger.
        { name: "zoom-150", width: 853, height: 480, ratio: 1.5,
          then: { name: "zoom-150-larger", width: 1280, height: 800, ratio: 1.5 } },
    ];
    for (const screen of screens) {
        const page = await open(browser, url, screen.ratio, screen);
        if (!(await started(page, shoot)))
            fail(`${screen.name}: the game does not start`);
        await checkFits(page, shoot, screen);
        if (screen.then) {
            await page.setViewport({ ...screen.then, deviceScaleFactor: screen.then.ratio });
            await checkFits(page, shoot, screen.then);
        }
        quiet(page, `on the screen ${screen.name}`);
        await page.close();
    }
}

// --- Offline once loaded: the service worker takes the page over and keeps its files in the
// version's cache, and with the server stopped the page comes again from what it kept. BiDi's
// offline mode would leave the worker's own requests alone; the stopped server answers nobody.
async function checkWorker(browser, shoot)
{
    const page = await open(browser, url, 1);
    if (!(await started(page, shoot)))
        fail("the game does not start for the service worker");
    const cached = await waitFor(20000, () => keptFiles(page), 300);
    if (!cached)
        fail("no service worker took the page over");
    if (cached.names.length !== 1 || !/^zarntower-\d+\.\d+\.\d+$/.test(cached.names[0]))
        fail(`the page's files are kept in the caches ${cached.names.join(", ")}`);
    for (const file of ["/", "/ZarnTower.wasm", "/ZarnTower.js", "/qtloader.js", "/manifest.json"])
        if (!cached.files.includes(file))
            fail(`the service worker keeps no ${file}: ${cached.files.join(" ")}`);
    await withServerStopped(async () => {
        await page.reload({ timeout: 20000 }).catch(() =>
            fail("with the server stopped, the page loaded once does not load again"));
        if (!(await started(page, shoot)))
            fail("with the server stopped, the page loaded once does not start the game again");
        await firstMove(page, shoot, "with the server stopped", "offline");
    });
    quiet(page, "with the service worker, and from it with the server stopped");
    await page.close();
}

// --- Firefox takes the page's WebGL away: the page says the game cannot draw any more.
async function checkLostGraphics(browser, shoot)
{
    const page = await open(browser, url, 1);
    if (!(await started(page, shoot)))
        fail("the game does not start for its graphics to be taken away");
    const wrong = await loseGraphics(page);
    if (wrong)
        fail(wrong);
    quiet(page, "with the graphics taken away");
    await page.close();
}

// --- Firefox without WebAssembly or WebGL, each turned off by its preference: the page names
// what is missing.
async function checkLacking()
{
    const rows = [
        { without: "WebAssembly", prefs: { "javascript.options.wasm": false }, says: /runs no WebAssembly/ },
        { without: "WebGL", prefs: { "webgl.disabled": true }, says: /has no WebGL/ },
    ];
    for (const { without, prefs, says } of rows) {
        const lacking = await launch(prefs);
        try {
            const page = await open(lacking, url, 1);
            const text = await waitFor(10000, async () => {
                const line = await textOf(page, "#status");
                return says.test(line) ? line : null;
            });
            if (!text)
                fail(`without ${without} the page says "${await textOf(page, "#status")}"`);
        } finally {
            await lacking.close();
        }
    }
}

let owner = null;
const browser = await launch();
let failure = null;
try {
    const shoot = await shooter(browser);
    const page = await open(browser, url, 2, undefined, recordStatus);

    // --- The page: its title, then the window under its caption.
    const title = await page.title();
    if (title !== "Hanoi's Tower Zarn")
        fail(`the page's title is "${title}"`);
    const loading = await textOf(page, "#status");
    if (!/Downloading|Compiling/.test(loading))
        fail(`no line while the game loads, but "${loading}"`);
    if (!(await waitFor(60000, () => isVisible(page, "#screen"))))
        fail(`the game did not start within 60 s: ${page.messages.join(" | ")}`);
    const lines = await page.evaluate(() => window.statusSeen);
    const share = lines.findIndex((l) => /^Downloading the game: \d+ % of \d+\.\d MB$/.test(l));
    const compiling = lines.findIndex((l) => /^Compiling the game/.test(l));
    if (share < 0 || compiling < share)
        fail(`while loading the page did not say its share downloaded, then compiling: ${lines.join(" | ")}`);
    const caption = await waitFor(10000, async () => (await textOf(page, "#title")) || null);
    if (caption !== "Hanoi's Tower -- Zarn")
        fail(`the window's caption is "${caption}"`);
    const box = await canvasBox(page);
    if (box.width !== 841 || box.height !== 481)
        fail(`the client area is ${box.width} x ${box.height}, not 841 x 481`);
    const backing = await page.evaluate(() => {
        const c = document.getElementById("screen");
        return [c.width, c.height, window.devicePixelRatio];
    });
    if (backing[0] !== 841 * 2 || backing[1] !== 481 * 2)
        fail(`at 2 device pixels a pixel the canvas holds ${backing.join(" x ")} pixels`);

    // --- The first game: three plates of the picture on pole 1.
    let shot = await waitFor(20000, async () => {
        const s = await shoot(page);
        return (await woodOn(s, [plateCentre(1, 2)]))[0] ? s : null;
    }, 200);
    if (!shot)
        fail("the plates do not show the picture");
    await shoot(page, path.join(out, "web-firefox-start.png"));
    const start = await woodOn(shot, [
        plateCentre(1, 0), plateCentre(1, 1), plateCentre(1, 2), plateCentre(1, 3),
        [100, 342], [100, 312], [111, 312], [111, 282], [123, 282],
        plateCentre(2, 0), plateCentre(3, 0)]);
    const expected = [true, true, true, false, true, false, true, false, true, false, false];
    if (start.join() !== expected.join())
        fail(`the first game is not three plates on pole 1: ${start.join()}`);
    const corners = await shot.many([[1, 1], [839, 479], [420, 478]]);
    if (corners.some(([r, g, b]) => r > 250 && g > 250 && b > 250))
        fail(`the window does not fill the canvas: white at a corner (${corners.join(" ")})`);

    // --- One move by two clicks, and the move counted.
    await click(page, plateCentre(1, 2));
    await pause(200);
    await click(page, [700, 150]);
    shot = await waitFor(5000, async () => {
        const s = await shoot(page);
        return (await woodOn(s, [plateCentre(3, 0)]))[0] ? s : null;
    });
    if (!shot)
        fail("a click on plate 1 and one on pole 3 did not move it");
    if ((await woodOn(shot, [plateCentre(1, 2)]))[0])
        fail("plate 1 is still on pole 1 after its move");
    await shoot(page, path.join(out, "web-firefox-move.png"));
    const counter = await read(page, control.counter, "counter");
    if (!/Move\s*#\s*1\b/.test(counter))
        fail(`the move counter reads "${counter}", not "Move #1"`);

    // --- A new game and Auto Solve: the three plates end on pole 3 (2.1 s at the first speed).
    await click(page, control.restart);
    await waitFor(5000, async () => (await woodOn(await shoot(page), [plateCentre(1, 2)]))[0]);
    await click(page, control.autoSolve);
    shot = await waitFor(8000, async () => {
        const s = await shoot(page);
        return (await woodOn(s, [plateCentre(3, 0), plateCentre(3, 1), plateCentre(3, 2)]))
            .every((wood) => wood) ? s : null;
    }, 200);
    if (!shot)
        fail("Auto Solve did not bring the three plates to pole 3");
    await shoot(page, path.join(out, "web-firefox-solved.png"));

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
    await shoot(page, path.join(out, "web-firefox-eleven.png"));
    await page.keyboard.press("Tab");
    const field = await read(page, control.fieldText, "field");
    if (field !== "11")
        fail(`the field reads "${field}" after 12 was asked for, not 11`);

    // --- "abc" pasted from the system's clipboard: Ctrl+V hands it to the game (the field
    // itself refuses Ctrl+V), then Shift+Insert pastes it, and so does the field's menu.
    owner = clipboard("abc");
    await pause(300);
    const emptyField = async () => {
        await click(page, control.field);
        for (let i = 0; i < 3; ++i)
            await page.keyboard.press("Backspace");
    };
    await emptyField();
    await chord(page, "Control", "v");
    await pause(300);
    await chord(page, "Shift", "Insert");
    await page.keyboard.press("Tab");
    await pause(300);
    let pasted = await read(page, control.fieldText, "pasted");
    if (pasted !== "abc")
        fail(`Ctrl+V and Shift+Insert did not paste "abc": the field reads "${pasted}"`);
    await emptyField();
    await click(page, control.field, "right");
    await pause(300);
    await shoot(page, path.join(out, "web-firefox-menu.png"));
    // P is the menu's Paste, which does nothing while it is greyed.
    await page.keyboard.press("p");
    await page.keyboard.press("Tab");
    await pause(300);
    pasted = await read(page, control.fieldText, "menu-pasted");
    if (pasted !== "abc")
        fail(`the field's menu did not paste "abc": the field reads "${pasted}"`);

    // --- Enter in the field gives the error box with the pasted text; dragged by its title bar
    // far off the canvas it stays whole on it, a click on the board behind it leaves it the
    // keyboard, OK by Enter closes it, and the game goes on with its 11 plates.
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    await page.keyboard.press("Enter");
    const whole = { x: 0, y: 0, width: 841, height: 481 };
    const boxText = await waitFor(5000, async () => {
        const text = await read(page, whole, "error");
        return /abc.{0,2} is not a valid integer value\./.test(text) ? text : null;
    }, 300);
    if (!boxText)
        fail(`no error box for "abc": the window reads "${await read(page, whole, "error")}"`);
    // It first stands in the middle of the window, where Qt places it; its title bar is 32
    // pixels above its text.
    const placed = await locate(page, "integer", "error-place");
    if (!placed || Math.abs(placed[0] - 470) > 120 || Math.abs(placed[1] - 220) > 80)
        fail(`the error box does not stand in the middle of the window: its text is at ${placed}`);
    const [titleX, titleY] = await onPage(page, [placed[0] - 90, placed[1] - 32]);
    await page.mouse.move(titleX, titleY);
    await page.mouse.down();
    // Firefox moves the mouse only within the page: to its lower left corner, past the canvas's.
    const corner = [1, page.viewport().height - 1];
    for (let step = 1; step <= 3; ++step)
        await page.mouse.move(titleX + (corner[0] - titleX) * step / 3,
                              titleY + (corner[1] - titleY) * step / 3);
    await page.mouse.up();
    await pause(300);
    const dragged = await read(page, whole, "error-dragged");
    if (!/abc.{0,2} is not a valid integer value/.test(dragged))
        fail(`the error box dragged off the canvas is not whole on it: the window reads "${dragged}"`);
    const moved = await locate(page, "integer", "error-moved");
    if (!moved || moved[0] > placed[0] - 100 || moved[1] < placed[1] + 100)
        fail(`the error box dragged to the lower left stands with its text at ${moved}, from ${placed}`);
    await click(page, [700, 150]);
    await pause(300);
    await page.keyboard.press("Enter");
    if (!(await waitFor(5000, async () =>
        !/not a valid integer/.test(await read(page, whole, "after-error")), 300)))
        fail("the error box stays after OK");
    await click(page, plateCentre(1, 10));
    await pause(200);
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
    await chord(page, "Alt", "x");
    const ended = await waitFor(5000, async () => {
        const text = (await isVisible(page, "#status")) && (await textOf(page, "#status"));
        return text && /has ended/.test(text) ? text : null;
    });
    if (!ended)
        fail(`Alt+X did not end the game: ${page.messages.slice(-5).join(" | ")}`);
    if (await isVisible(page, "#screen"))
        fail("the window is still shown after the game has ended");
    await page.screenshot({ path: path.join(out, "web-firefox-ended.png") });

    // --- Again from the start at one device pixel a pixel: the keys Firefox might keep for its
    // own menus (Alt with a letter), the Tab order, then the close button.
    const second = await open(browser, url, 1);
    if (!(await waitFor(60000, () => isVisible(second, "#screen"))))
        fail("the page did not start the game again");
    const onPole = async (pole) => (await woodOn(await shoot(second),
                                                 [plateCentre(pole, 0), plateCentre(pole, 2)]))
        .every((wood) => wood);
    if (!(await waitFor(20000, () => onPole(1), 200)))
        fail("at one device pixel a pixel the plates do not show the picture");
    // Select All in the field's menu, by the mouse; then, with no click, Alt+O gives the slider
    // the keys, End its fastest speed, and Alt+A solves at 50 ms a move.
    await click(second, control.field, "right");
    const entry = await waitFor(5000, () => locate(second, "Select", "menu-select"), 300);
    if (!entry)
        fail("the field's menu shows no Select All");
    await click(second, entry);
    await pause(300);
    await chord(second, "Alt", "o");
    await second.keyboard.press("End");
    await chord(second, "Alt", "a");
    const asked = Date.now();
    if (!(await waitFor(8000, () => onPole(3), 50)))
        fail("Alt+A did not solve the game");
    const solving = Date.now() - asked;
    console.log(`Firefox: Alt+O, End, Alt+A: solved in ${solving} ms`);
    if (solving > 1500)
        fail(`after Alt+O and End the solution took ${solving} ms, as at the slower speeds`);
    const pressed = async (keys, pole, what) => {
        await click(second, control.field);
        for (const key of keys) {
            const [modifier, name] = key.includes("+") ? key.split("+") : [null, key];
            if (modifier)
                await chord(second, modifier, name);
            else
                await second.keyboard.press(name);
        }
        if (!(await waitFor(5000, () => onPole(pole), 100)))
            fail(what);
    };
    await pressed(["Alt+s"], 1, "Alt+S did not start a new game");
    await pressed(["Shift+Tab", "Shift+Tab", "Enter"], 3,
                  "two Shift+Tab from the field and Enter did not press Auto Solve");
    await pressed(["Tab", "Enter"], 1, "Tab from the field and Enter did not press Start/Restart");
    await second.click("#close");
    if (!(await waitFor(5000, async () => /has ended/.test(await textOf(second, "#status")))))
        fail("the caption's close button did not end the game");
    quiet(page, "in play, with the error box, and after Alt+X");
    quiet(second, "after the field's menu, and after the close button");

    // --- Exit, the button, ends the game as quietly.
    const third = await open(browser, url, 1);
    if (!(await waitFor(60000, () => isVisible(third, "#screen"))))
        fail("the page did not start the game a third time");
    await waitFor(20000, async () => (await woodOn(await shoot(third), [plateCentre(1, 2)]))[0], 200);
    await click(third, control.exit);
    if (!(await waitFor(5000, async () => /has ended/.test(await textOf(third, "#status")))))
        fail("Exit did not end the game");
    quiet(third, "after Exit");

    await checkFile(browser, shoot);
    await checkScreens(browser, shoot);
    await checkWorker(browser, shoot);
    await checkLostGraphics(browser, shoot);
    await checkLacking();
    console.log("check_web_firefox: all passed");
} catch (e) {
    failure = e.message;
} finally {
    owner?.kill();
    await browser.close();
}
if (failure) {
    console.error("FAIL (Firefox): " + failure);
    process.exit(1);
}
