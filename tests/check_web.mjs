// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// check_web.mjs URL OUT_DIR: plays the served game in headless Chromium as a player would and
// fails at the first thing that is not as on the desktop; screenshots go to OUT_DIR. Texts on
// the canvas are read with tesseract, the plates from their pixels. Run by check_web.sh.
import { execFileSync } from "node:child_process";
import path from "node:path";
import { canvasBox, isWood, launch, median, open, shooter, waitFor } from "./web/chromium.mjs";

const [url, out] = process.argv.slice(2);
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
    return execFileSync("tesseract", [framed, "stdout", "--psm", mode],
                        { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] })
        .replace(/\s+/g, " ").trim();
}

async function click(page, [x, y])
{
    const box = await canvasBox(page);
    await page.mouse.click(box.x + x, box.y + y);
}

const browser = await launch();
try {
    const shoot = await shooter(browser);
    const page = await open(browser, url, 2);
    const woodAt = async (shot, points) => (await shot.many(points)).map(isWood);

    // --- The page: its title, a line while the game loads, then the window under its caption.
    const title = await page.title();
    if (title !== "Hanoi's Tower Zarn")
        fail(`the page's title is "${title}"`);
    const loading = await page.textContent("#status");
    if (!/Loading/.test(loading))
        fail(`no line while the game loads, but "${loading}"`);
    const shown = await waitFor(60000, () => page.isVisible("#screen"));
    if (!shown)
        fail(`the game did not start within 60 s: ${page.messages.join(" | ")}`);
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
        return (await woodAt(s, [plateCentre(1, 2)]))[0] ? s : null;
    }, 200);
    if (!shot)
        fail("the plates do not show the picture");
    await shoot(page, path.join(out, "web-start.png"));
    const start = await woodAt(shot, [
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
        return (await woodAt(s, [plateCentre(3, 0)]))[0] ? s : null;
    });
    if (!shot)
        fail("a click on plate 1 and one on pole 3 did not move it");
    if ((await woodAt(shot, [plateCentre(1, 2)]))[0])
        fail("plate 1 is still on pole 1 after its move");
    await shoot(page, path.join(out, "web-move.png"));
    const counter = await read(page, control.counter, "counter");
    if (!/Move\s*#\s*1\b/.test(counter))
        fail(`the move counter reads "${counter}", not "Move #1"`);

    // --- A new game and Auto Solve at the slider's first speed: the ticks, then the end.
    await click(page, control.restart);
    await waitFor(5000, async () => (await woodAt(await shoot(page), [plateCentre(1, 2)]))[0]);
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
    const solved = await woodAt(shot, [plateCentre(3, 0), plateCentre(3, 1), plateCentre(3, 2),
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
        return (await woodAt(s, [plateCentre(1, 10)]))[0] ? s : null;
    });
    if (!shot)
        fail("12 and Enter did not start a game of 11 plates");
    const eleven = await woodAt(shot, [[8, 342], [8, 312], [20, 312], plateCentre(1, 10),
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
        return (await woodAt(s, [plateCentre(2, 0)]))[0] ? s : null;
    });
    if (!shot)
        fail("after the error box a move by clicks does nothing");
    if (!(await woodAt(shot, [[8, 342]]))[0])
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

    // --- Again from the start at one device pixel a pixel: the keyboard, then the close button.
    const second = await open(browser, url, 1);
    if (!(await waitFor(60000, () => second.isVisible("#screen"))))
        fail("the page did not start the game again");
    const onPole = async (pole) => (await woodAt(await shoot(second),
                                                 [plateCentre(pole, 0), plateCentre(pole, 2)]))
        .every((wood) => wood);
    if (!(await waitFor(20000, () => onPole(1), 200)))
        fail("at one device pixel a pixel the plates do not show the picture");
    // Alt+O gives the slider the keys, End its fastest speed, and Alt+A solves at 50 ms a move:
    // the 7 moves take well under the 2.1 s of the first speed.
    await click(second, control.field);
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
    const errors = [...page.messages, ...second.messages].filter((m) => /page error|abort/i.test(m));
    if (errors.length)
        fail(`the page reported errors: ${errors.join(" | ")}`);
    console.log("check_web: all passed");
} catch (e) {
    failures.push(e.message);
} finally {
    await browser.close();
}
if (failures.length) {
    console.error("FAIL: " + failures.join("\nFAIL: "));
    process.exit(1);
}
