// The yardstick for bench/desktop: the least an SDL2 program does to show a table of cards.
//
// It opens a window, loads one image, draws a number of card-sized quads from it, then, as told,
// exits after the first frame, or sits idle and then moves one card about for a while, redrawing
// every frame, and waits to be closed. Marker files in --marks tell the bench where it is.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
struct Options {
    int width = 720, height = 1280, quads = 60;
    std::string image, marks;
    double idleSeconds = 0, dragSeconds = 0;
    bool firstFrameOnly = false;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* name) -> const char* {
            if (a != name || i + 1 >= argc) {
                return nullptr;
            }
            return argv[++i];
        };
        if (const char* v = next("--size")) {
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) {
                return false;
            }
        } else if (const char* v = next("--image")) {
            o.image = v;
        } else if (const char* v = next("--quads")) {
            o.quads = std::atoi(v);
        } else if (const char* v = next("--idle")) {
            o.idleSeconds = std::atof(v);
        } else if (const char* v = next("--drag")) {
            o.dragSeconds = std::atof(v);
        } else if (const char* v = next("--marks")) {
            o.marks = v;
        } else if (a == "--first-frame") {
            o.firstFrameOnly = true;
        } else {
            return false;
        }
    }
    return !o.image.empty() && o.width > 0 && o.height > 0 && o.quads > 0;
}

void Mark(const Options& o, const char* name) {
    if (!o.marks.empty()) {
        std::ofstream(o.marks + "/" + name) << name << "\n";
    }
}

// The table: a grid of cards filling the window, each from one corner of the image; the card at
// index `moving` is drawn last, at (mx, my).
void Draw(SDL_Renderer* r, SDL_Texture* tex, const Options& o, int moving, float mx, float my) {
    SDL_SetRenderDrawColor(r, 20, 90, 50, 255);
    SDL_RenderClear(r);
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float cw = o.width / 8.0f, ch = cw * 1.4f;
    SDL_Rect src{0, 0, std::min(tw, 128), std::min(th, 176)};
    for (int i = 0; i < o.quads; ++i) {
        SDL_FRect dst{(i % 7) * cw * 1.1f + cw * 0.2f, (i / 7) * ch * 0.3f + ch * 0.5f, cw, ch};
        if (i == moving) {
            dst.x = mx;
            dst.y = my;
        }
        SDL_RenderCopyF(r, tex, &src, &dst);
    }
    SDL_RenderPresent(r);
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s --image FILE [--size WxH] [--quads N] [--first-frame]\n"
                     "          [--idle SECONDS] [--drag SECONDS] [--marks DIR]\n",
                     argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r =
        w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (w && !r) {
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_Texture* tex = r ? IMG_LoadTexture(r, o.image.c_str()) : nullptr;
    if (!tex) {
        std::fprintf(stderr, "cannot start: %s\n", SDL_GetError());
        return 1;
    }
    Draw(r, tex, o, -1, 0, 0);
    Mark(o, "first");
    bool open = !o.firstFrameOnly;
    Uint64 start = SDL_GetTicks64();
    bool dragging = false, dragged = false;
    while (open) {
        SDL_Event e;
        double t = (SDL_GetTicks64() - start) / 1000.0;
        if (!dragged && t >= o.idleSeconds) {
            if (!dragging) {
                Mark(o, "drag0");
                dragging = true;
            }
            double s = t - o.idleSeconds;
            if (s >= o.dragSeconds) {
                dragging = false;
                dragged = true;
                Draw(r, tex, o, -1, 0, 0);
                Mark(o, "drag1");
                continue;
            }
            while (SDL_PollEvent(&e)) {
                open = open && e.type != SDL_QUIT;
            }
            // Back and forth across the window, as the bench's drags of the game go.
            float k = static_cast<float>(0.5 - 0.5 * std::cos(s * M_PI));
            Draw(r, tex, o, 0, o.width * (0.1f + 0.6f * k), o.height * (0.6f - 0.3f * k));
        } else if (SDL_WaitEventTimeout(&e, 100)) {
            open = e.type != SDL_QUIT;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                Draw(r, tex, o, -1, 0, 0);
            }
        }
    }
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
