// The command table: every keyword the script language knows, in the order a line is matched
// against them, with where its argument begins and the function that runs it.
#include <array>

#include "script/commands/commands.h"

namespace zorvel {
namespace {

// The first keyword that begins the line wins, so a keyword that begins another comes after it
// ("exitgame" before "exit", "animq" before "anim"); a trailing blank is part of a keyword ("bg "
// never takes "bg_anim", "se " never "seloop "). The offset counts the "*" or "@"; some commands
// pass over one byte after their keyword ("clrb 1" has the argument "1").
constexpr std::array kRows = {
    CommandRow{"gra ", 5, graCommand},
    CommandRow{"music ", 7, musicCommand},
    CommandRow{"cv ", 4, cvCommand},
    CommandRow{"go ", 4, goCommand},
    CommandRow{"clrb", 6, clrbCommand},
    CommandRow{"select", 7, selectCommand},
    CommandRow{"clickmap ", 10, clickmapCommand},
    CommandRow{"switch", 8, switchCommand},
    CommandRow{"chain ", 7, chainCommand},
    CommandRow{"wait_v_end", 11, waitVEndCommand},
    CommandRow{"spr ", 5, sprCommand},
    CommandRow{"calc ", 6, calcCommand},
    CommandRow{"if ", 4, ifCommand},
    CommandRow{"ptset ", 7, ptsetCommand},
    CommandRow{"call ", 6, callCommand},
    CommandRow{"end", 4, endCommand},
    CommandRow{"mode ", 6, modeCommand},
    CommandRow{"load", 5, loadCommand},
    CommandRow{"gameinit", 9, gameinitCommand},
    CommandRow{"grb ", 5, grbCommand},
    CommandRow{"win_close", 10, winCloseCommand},
    CommandRow{"special ", 9, specialCommand},
    CommandRow{"gameclr", 8, gameclrCommand},
    CommandRow{"partsload ", 11, partsloadCommand},
    CommandRow{"movie ", 7, movieCommand},
    CommandRow{"mark ", 6, markCommand},
    CommandRow{"bg ", 4, bgCommand},
    CommandRow{"fix", 4, fixCommand},
    CommandRow{"sleep ", 7, sleepCommand},
    CommandRow{"seltree", 9, seltreeCommand},
    CommandRow{"string ", 8, stringCommand},
    CommandRow{"direct ", 8, directCommand},
    CommandRow{"save", 5, saveCommand},
    CommandRow{"break", 6, breakCommand},
    CommandRow{"win_open", 9, winOpenCommand},
    CommandRow{"title ", 7, titleCommand},
    CommandRow{"backto", 7, backtoCommand},
    CommandRow{"map", 5, mapCommand},
    CommandRow{"bg_anim", 9, bgAnimCommand},
    CommandRow{"roll ", 6, rollCommand},
    CommandRow{"animq", 7, animqCommand},
    CommandRow{"anim", 6, animCommand},
    CommandRow{"shake", 7, shakeCommand},
    CommandRow{"cjmp", 6, cjmpCommand},
    CommandRow{"setname", 8, setnameCommand},
    CommandRow{"ovr", 5, ovrCommand},
    CommandRow{"viewer", 8, viewerCommand},
    CommandRow{"se ", 4, seCommand},
    CommandRow{"seloop ", 8, seloopCommand},
    CommandRow{"seoff", 6, seoffCommand},
    CommandRow{"exitgame", 9, exitgameCommand},
    CommandRow{"rec", 4, recCommand},
    CommandRow{"tw_set ", 8, twSetCommand},
    CommandRow{"exit", 5, exitCommand},
    CommandRow{"obj_", 5, objCommand},
    CommandRow{"sroll", 6, srollCommand},
    CommandRow{"scroll ", 8, scrollCommand},
    CommandRow{"kaisou", 7, kaisouCommand},
    CommandRow{"config", 7, configCommand},
    CommandRow{"chgprm", 7, chgprmCommand},
    CommandRow{"cgfull", 7, cgfullCommand},
    CommandRow{"effect", 8, effectCommand},
    CommandRow{"vend", 5, exitCommand},  // ends a replay as "exit" does
    CommandRow{"manpu ", 7, manpuCommand},
    CommandRow{"sprmv ", 7, sprmvCommand},
    CommandRow{"efxanim ", 9, efxanimCommand},
};

}  // namespace

std::span<const CommandRow> commandTable() { return kRows; }

}  // namespace zorvel
