// GLIMMET Crossnumber: a 5 x 5 number puzzle in a window.

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <variant>

#include "display/KeyboardServices.h"
#include "display/ScreenServices.h"
#include "display/sdl/SdlHost.h"
#include "display/sdl/WindowOptions.h"
#include "game/GameController.h"

int main(int argc, char** argv) {
    using namespace crossnumber;
    const ParsedOptions parsed = parseWindowOptions(argc, argv);
    if (const auto* exit = std::get_if<OptionsExit>(&parsed)) {
        std::FILE* stream = exit->stream == OutputStream::StandardError ? stderr : stdout;
        std::fputs(exit->text.c_str(), stream);
        return exit->status;
    }
    try {
        SdlHost host(std::get<WindowOptions>(parsed));
        ScreenServices screen(host);
        KeyboardServices keyboard(host, screen);
        GameController game(screen, keyboard);
        game.run();
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const HostUnavailable& unavailable) {
        std::cerr << "crossnumber: cannot open a window: " << unavailable.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "crossnumber: out of memory\n";
        return 1;
    }
    return 0;
}
