/*
 * Turns the command line into an Options value, or into one error message. ParseOptions walks the
 * arguments from left to right, checks values as they are read, and leaves the checks that involve
 * two options until the end. What needs the loaded game, such as whether a level exists, is left
 * to main. Usage and the --open check read the same screen list from GameEntry, and BotOptionsOf
 * passes the parsed values on to the bot.
 */
#include "Options.h"

#include <charconv>
#include <cmath>

#include "Lifecycle.h"
#include "game/entry/GameEntry.h"

namespace app {
namespace {
// True only when the whole text is the number: "12x" and "" fail, as does a value too large for T.
// A failed call may still have written out ("12x" leaves 12), so callers give up on false.
template <class T>
bool ToNumber(const std::string& s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// The screen names are asked for at run time, so the help lists just what --open accepts.
std::string Usage() {
  std::string screens;
  for (const game::EntryScreen& s : game::GameEntry::OpenableScreens())
    screens += "                                " + s.name + ": " + s.summary + "\n";
  return "usage: shooter [options]\n"
         "  (no option)                 play in a window\n"
         "  --headless                  no renderer, no audio device; fixed 1/60 s frames\n"
         "  --offscreen                 render without a display (SDL offscreen driver)\n"
         "  --screenshot FILE.png       write the last frame (with --offscreen)\n"
         "  --frames K                  run K frames, then exit\n"
         "  --size WxH                  window or offscreen size (default 720x1280)\n"
         "  --level N                   start at level N\n"
         "  --autoplay                  the bot plays\n"
         "  --levels A-B                levels the bot plays, in order\n"
         "  --seed S                    random seed\n"
         "  --bot-skill perfect|average\n"
         "  --tries T                   attempts per level before the bot gives up (default 5)\n"
         "  --settings FILE             service settings (default assets/settings.json)\n"
         "  --data-dir DIR              where preferences and logs live\n"
         "  --trace FILE                write one JSON line per game event\n"
         "  --record FILE               save the session so it can be replayed\n"
         "  --replay FILE               play a saved session back (headless unless --offscreen or windowed)\n"
         "  --audio-out FILE.wav        write the mixed sound of an offscreen or headless run\n"
         "  --app-events LIST           e.g. background@8,foreground@10,focus-out@12,focus-in@13 (seconds of\n"
         "                              the run, frames of 1/60 s: a frozen game still comes back on time)\n"
         "  --startup-times             print process start to first cover frame and to interactive lobby\n"
         "  --log-lifecycle             print every focus and pause hook the game gets\n"
         "  --ui-dump FILE              write the last frame's interface as JSON: every visible text,\n"
         "                              button and image with its screen and rect (pixels, y down)\n"
         "  --safe-top PX               pixels under the status bar and notch (default: 0, or 4.5 %\n"
         "                              of the height on screens taller than 2:1)\n"
         "  --open NAME                 open a screen straight over the lobby (no cover, no ad over it):\n" +
         screens;
}

float DefaultSafeTop(int width, int height) {
  // Strictly taller than 2:1: 720x1600 gets 72 px, while 720x1440 gets 0.
  return height > 2 * width ? std::round(0.045f * static_cast<float>(height)) : 0.f;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  auto fail = [&](const std::string& msg) -> std::optional<Options> {
    if (error) *error = msg;
    return std::nullopt;
  };
  // A repeated option overrides the earlier one: --headless --offscreen ends up offscreen.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not
    // read it as an option. At the end of the list it returns false and leaves out untouched.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless")
      o.mode = Mode::Headless;
    else if (a == "--offscreen")
      o.mode = Mode::Offscreen;
    else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--screenshot") {
      if (!value(o.screenshot)) return fail("--screenshot needs a file name");
    } else if (a == "--frames") {
      // A negative count is refused, which keeps -1 free to mean that --frames was not given.
      if (!value(v) || !ToNumber(v, o.frames) || o.frames < 0) return fail("--frames needs a count >= 0");
    } else if (a == "--size") {
      // npos stands for both a missing value and a missing 'x', and is tested before v is split.
      // "720x1280" splits at 3 into 720 and 1280; "720x1280x2" fails because the height text is
      // not all number.
      auto x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !ToNumber(v.substr(0, x), o.width) || !ToNumber(v.substr(x + 1), o.height) ||
          o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192)
        return fail("--size needs WxH, e.g. 720x1280");
      o.sizeGiven = true;
    } else if (a == "--level") {
      if (!value(v) || !ToNumber(v, o.level) || o.level < 1) return fail("--level needs a level number >= 1");
    } else if (a == "--levels") {
      auto dash = value(v) ? v.find('-') : std::string::npos;
      // A single number is a range of one: "7" gives 7 to 7. After a failed value() v is still
      // empty, which the first test catches.
      if (dash == std::string::npos) {
        if (v.empty() || !ToNumber(v, o.levelFrom)) return fail("--levels needs A-B");
        o.levelTo = o.levelFrom;
      } else if (!ToNumber(v.substr(0, dash), o.levelFrom) || !ToNumber(v.substr(dash + 1), o.levelTo)) {
        return fail("--levels needs A-B");
      }
      if (o.levelFrom < 1 || o.levelTo < o.levelFrom) return fail("--levels needs 1 <= A <= B");
    } else if (a == "--seed") {
      // The seed is unsigned, so from_chars refuses a minus sign.
      if (!value(v) || !ToNumber(v, o.seed)) return fail("--seed needs a number");
    } else if (a == "--bot-skill") {
      if (!value(v)) return fail("--bot-skill needs perfect or average");
      if (v == "perfect")
        o.botSkill = BotSkill::Perfect;
      else if (v == "average")
        o.botSkill = BotSkill::Average;
      else
        return fail("--bot-skill needs perfect or average");
    } else if (a == "--tries") {
      if (!value(v) || !ToNumber(v, o.tries) || o.tries < 1) return fail("--tries needs a count >= 1");
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return fail("--settings needs a file");
    } else if (a == "--open") {
      if (!value(o.open)) return fail("--open needs a screen name");
      bool known = false;
      for (const game::EntryScreen& s : game::GameEntry::OpenableScreens()) known = known || s.name == o.open;
      if (!known) return fail("--open: no screen named " + o.open);
    } else if (a == "--app-events") {
      // Parsed here just to report a bad list before the game starts; the text is what is kept,
      // and main parses it again for the script.
      std::vector<InjectedAppEvent> parsed;
      std::string why;
      if (!value(o.appEvents)) return fail("--app-events needs a list");
      if (!ParseAppEvents(o.appEvents, parsed, &why)) return fail(why);
    } else if (a == "--startup-times") {
      o.startupTimes = true;
    } else if (a == "--log-lifecycle") {
      o.logLifecycle = true;
    } else if (a == "--ui-dump") {
      if (!value(o.uiDump)) return fail("--ui-dump needs a file");
    } else if (a == "--safe-top") {
      // Written as !(>= 0) so that NaN, which from_chars accepts, is refused too: NaN < 0 would be
      // false. Negative values stay reserved for the default by screen shape.
      if (!value(v) || !ToNumber(v, o.safeTop) || !(o.safeTop >= 0.f) || o.safeTop > 1000.f)
        return fail("--safe-top needs pixels, 0 to 1000");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return fail("--data-dir needs a folder");
    } else if (a == "--trace") {
      if (!value(o.traceFile)) return fail("--trace needs a file");
    } else if (a == "--record") {
      if (!value(o.recordFile)) return fail("--record needs a file");
    } else if (a == "--audio-out") {
      if (!value(o.audioOut)) return fail("--audio-out needs a file");
    } else if (a == "--replay") {
      if (!value(o.replayFile)) return fail("--replay needs a file");
    } else {
      return fail("unknown option: " + a);
    }
  }
  // These wait until all arguments are read, because the mode may come after the option that
  // depends on it, as in --ui-dump FILE --headless.
  if (!o.uiDump.empty() && o.mode == Mode::Windowed) return fail("--ui-dump needs --headless or --offscreen");
  if (!o.screenshot.empty() && o.mode == Mode::Headless) return fail("--screenshot cannot be used with --headless");
  if (!o.recordFile.empty() && !o.replayFile.empty()) return fail("--record and --replay cannot be used together");
  if (!o.audioOut.empty() && o.mode == Mode::Windowed)
    return fail("--audio-out needs --offscreen or --headless (a window plays to the sound card)");
  return o;
}

// Without --levels the bot is asked for level 1 alone, as both ends default to 1. --level is not
// copied here; main gives it to the game entry as the start level.
game::AutoplayOptions BotOptionsOf(const Options& opt) {
  game::AutoplayOptions b;
  b.levelFrom = opt.levelFrom;
  b.levelTo = opt.levelTo;
  b.seed = opt.seed;
  b.skill = opt.botSkill == BotSkill::Average ? game::bot::Skill::Average : game::bot::Skill::Perfect;
  b.tries = opt.tries;
  return b;
}

}  // namespace app
