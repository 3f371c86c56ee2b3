// The command dispatcher: every keyword of the command table to its handler, wherever it lives.
#include "base/log.h"
#include "base/sjis.h"
#include "host/engine.h"
#include "script/command_table.h"
#include "script/expression.h"
#include "script/script_engine.h"

namespace zorvel {

// Runs the command whose number was found for the current line and reduces its outcome to a code
// for the caller. The argument is cut from the line once, then the switch hands it to the part of
// the engine that owns the command, or does the work on the spot for small ones. A result of 0
// lets the step go on, 1 ends it, and 2 comes back only through commandIf, when the line buffer
// holds a new command to run.
int ScriptEngine::dispatchCommand(int index) {
  Engine& e = engine_;
  // This still views the live line buffer, so it may be read only before a handler runs; the anim
  // case below does just that.
  const std::string_view line = lineView();
  // Handlers may rewrite the line buffer or load another script: give them a copy.
  const std::string argument(commandArgument(index, line));
  // An index that no case handles leaves this at 0, so such a line is passed over and the step
  // goes on.
  int result = 0;
  // The same index picks the argument's start in commandArgument and the case here, so the
  // enumerators must be numbered in the order that function uses.
  switch (Command(index)) {
    case Command::Gra:
      result = commandGra(argument);
      break;
    case Command::Music:
      result = e.audio.commandMusic(argument);
      break;
    case Command::Cv:
      result = e.audio.commandCv(argument);
      break;
    case Command::Go:
      // The jump moves the reading position, so going on with the step continues from there.
      jumpToLabel(argument);
      result = 0;
      break;
    case Command::Clrb:
      result = e.scene.commandClrb(argument);
      break;
    case Command::Select:
      result = commandSelect();
      break;
    case Command::Clickmap:
      result = commandClickmap(argument);
      break;
    case Command::Switch:
      result = commandSwitch(argument);
      break;
    case Command::Chain:
      result = commandChain(argument);
      break;
    case Command::WaitVEnd:
      result = e.audio.commandWaitVEnd(argument);
      break;
    case Command::Spr:
      result = e.scene.commandSpr(argument);
      break;
    case Command::Calc:
      // One refresh covers the whole ";" list, after its last assignment. A write through P counts
      // too: if V005 holds the index of S028, "P005=1" touches the save and load state just as
      // "S028=1" does.
      if (assign(argument, e.vars, e.random).saveLoadStateTouched) e.refreshCommands();
      result = 0;
      break;
    case Command::If:
      // Returned directly, because the mapping at the end would turn its 2 into 1 and the command
      // moved to the front of the line would be lost.
      return commandIf(argument);
    case Command::Ptset:
      result = e.scene.commandPtset(argument);
      break;
    case Command::Call:
      result = commandCall(argument);
      break;
    case Command::End:
      result = commandEnd();
      break;
    case Command::Mode:
      result = e.text.commandMode(argument);
      break;
    case Command::Load:
      // This comes before the handler, as it does for save, seltree and map; setname makes the
      // same call inside its own handler.
      breakOnSelect();
      result = e.saves.commandLoad(argument);
      break;
    case Command::Gameinit:
      e.vars.clearForGameInit();
      e.animations.resetSpritePositions("INIT");
      result = 0;
      break;
    case Command::Grb:
      result = e.scene.commandGrb(argument);
      break;
    case Command::WinClose:
      result = e.windowGraphics.commandWinClose(argument);
      break;
    case Command::Special:
      result = e.effects.commandSpecial(argument);
      break;
    case Command::Gameclr:
      result = commandGameclr();
      break;
    case Command::Partsload:
      result = e.scene.commandPartsload(argument);
      break;
    case Command::Movie:
      result = e.audio.commandMovie(argument);
      break;
    case Command::Mark:
      result = commandMark(argument);
      break;
    case Command::Bg:
      result = e.scene.commandBg(argument);
      break;
    case Command::Fix:
      result = e.scene.commandFix(argument);
      break;
    case Command::Sleep:
      result = commandSleep(argument);
      break;
    case Command::Seltree:
      breakOnSelect();
      result = e.selectionTree.commandSeltree(argument);
      break;
    case Command::String:
      // No argument is passed: the handler reads the line itself, where the number and the text
      // stand at fixed offsets.
      result = commandString();
      break;
    case Command::Direct:
      result = e.scene.commandDirect(argument);
      break;
    case Command::Save:
      breakOnSelect();
      result = e.saves.commandSave(argument);
      break;
    case Command::Break:
      result = commandBreak();
      break;
    case Command::WinOpen:
      result = e.windowGraphics.commandWinOpen(argument);
      break;
    case Command::Title:
      e.vars.setString(VariableBanks::kTitle, argument);
      result = 0;
      break;
    case Command::Backto:
      // What is kept is lineStart and not readPos, the position that jumps and returns set to
      // choose the next line.
      e.vars.setS(Sys::BacktoPosition, int32_t(e.scripts.run().lineStart));
      result = 0;
      break;
    case Command::Map:
      breakOnSelect();
      result = e.meter.commandMap(argument);
      break;
    case Command::BgAnim:
      result = e.animations.commandBgAnim(argument);
      break;
    case Command::Roll:
      // Skip and auto mode are stopped before the credits start, as they are before the viewer
      // opens.
      stopSkipAndAuto();
      result = e.credits.commandRoll(argument);
      break;
    case Command::Anim: {
      // Both keywords can arrive under this one number, so the byte after "*anim" tells them
      // apart: in "*animq 1" byte 5 is "q", in "*anim 1" it is a blank. The size test keeps a bare
      // "*anim" from being read past its end.
      const bool second = line.size() > 5 && (line[5] == 'q' || line[5] == 'Q');
      result = second ? e.animations.commandAnimq(argument) : e.animations.commandAnim(argument);
      break;
    }
    case Command::Shake:
      result = e.effects.commandShake(argument);
      break;
    case Command::Cjmp:
      result = commandCjmp();
      break;
    case Command::Setname:
      result = commandSetname();
      break;
    case Command::Ovr:
      result = e.scene.commandOvr(argument);
      break;
    case Command::Viewer:
      stopSkipAndAuto();
      result = e.viewer.commandViewer(argument);
      break;
    case Command::Se:
      result = e.audio.commandSe(argument);
      break;
    case Command::Seloop:
      result = e.audio.commandSeloop(argument);
      break;
    case Command::Seoff:
      result = e.audio.commandSeoff(argument);
      break;
    case Command::Exitgame:
      // The close confirmation decides, as for the window's close box.
      e.platform.requestClose();
      // The step ends whatever comes of the request, so no further line runs in it.
      result = 1;
      break;
    case Command::Rec:
      result = commandRec();
      break;
    case Command::TwSet:
      result = e.text.commandTwSet(argument);
      break;
    case Command::Exit:
    case Command::Vend:
      // commandEnd takes this same way out when no call is left to return from.
      replayReturn();
      result = 1;
      break;
    case Command::Obj:
      result = e.objects.commandObj(argument);
      break;
    case Command::Sroll:
      result = e.credits.commandSroll(argument);
      break;
    case Command::Scroll:
      result = e.animations.commandScroll(argument);
      break;
    case Command::Kaisou:
      result = e.recollection.commandKaisou(argument);
      break;
    case Command::Chgprm:
      result = e.meter.commandChgprm(argument);
      break;
    case Command::Cgfull:
      result = e.scene.commandCgfull(argument);
      break;
    case Command::Effect:
      result = e.effects.commandEffect(argument);
      break;
    case Command::Manpu:
      result = e.animations.commandManpu(argument);
      break;
    case Command::Sprmv:
      result = e.animations.commandSprmv(argument);
      break;
    case Command::Efxanim:
      result = e.animations.commandEfxanim(argument);
      break;
  }
  // Only `if` rewrites the line; any other value from a handler ends the step.
  return result == 0 ? 0 : 1;
}

}  // namespace zorvel
