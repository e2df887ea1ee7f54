// The list of everything assetgen makes, and the contact sheets that show it.
#include <string>

#include "AppIcon.h"
#include "Backdrops.h"
#include "CardBacks.h"
#include "CardFaces.h"
#include "Outputs.h"
#include "Sounds.h"
#include "Suits.h"
#include "UiArt.h"

namespace assetgen {

namespace {

// Wide enough for ten cards a row, so a style's atlas stays well under the size limit.
constexpr int CARD_ATLAS_WIDTH = 2048;
constexpr int UI_ATLAS_WIDTH = 1024;

std::string BackdropName(int n) {
    return (n < 10 ? "BG0" : "BG") + std::to_string(n);
}

std::string CardFrontAtlasName(int style) {
    return "CardFront-s" + std::to_string(style + 1);
}

Canvas FeltSheet(int w, int h) {
    Canvas c(w, h);
    c.Clear(Hex(0x1F5E3A));
    return c;
}

Canvas BacksSheet() {
    const int cw = int(CARD_W * ATLAS_SCALE), ch = int(CARD_H * ATLAS_SCALE), gap = 12;
    Canvas sheet = FeltSheet(8 * (cw + gap) + gap, 4 * (ch + gap) + gap);
    for (int n = 1; n <= CARD_BACKS; ++n) {
        int col = (n - 1) % 8, row = (n - 1) / 8;
        DrawCardBack(sheet,
                     Affine::Scale(ATLAS_SCALE)
                         .Then(Affine::Translate(gap + col * (cw + gap), gap + row * (ch + gap))),
                     n);
    }
    return sheet;
}

Canvas BackdropsSheet() {
    // A quarter size is enough to judge colour and texture side by side.
    const int w = BACKDROP_W / 4, h = BACKDROP_H / 4, gap = 10;
    std::vector<int> numbers = BackdropNumbers();
    Canvas sheet(8 * (w + gap) + gap, 3 * (h + gap) + gap + BACKDROP_W / 4 + gap);
    sheet.Clear(Hex(0x303030));
    for (size_t i = 0; i < numbers.size(); ++i) {
        Canvas full = RenderBackdrop(numbers[i], BACKDROP_W, BACKDROP_H);
        sheet.Copy(full.Downsample(4), gap + int(i % 8) * (w + gap), gap + int(i / 8) * (h + gap));
    }
    int x = gap, y = gap + 3 * (h + gap);
    for (int n : numbers) {
        if (HasLandscapeBackdrop(n)) {
            sheet.Copy(RenderBackdrop(n, BACKDROP_H, BACKDROP_W).Downsample(4), x, y);
            x += BACKDROP_H / 4 + gap;
        }
    }
    return sheet;
}

// The UI sprites that the table and its two bars show.
bool OnTheTable(const std::string& name) {
    for (const char* prefix : {"Slot_", "CardShadow", "HintFrame", "Bar_", "Btn_Round", "Icon_Options",
                               "Icon_Theme", "Icon_Menu", "Icon_Hint", "Icon_Undo"}) {
        if (name.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

// The UI atlas itself on a mid-grey checker, so white glyphs and soft shadows both show.
Canvas UiSheet() {
    Atlas atlas = PackAtlas("UI", UiSprites(), UI_ATLAS_WIDTH);
    Canvas sheet(atlas.image.Width(), atlas.image.Height());
    for (int y = 0; y < sheet.Height(); ++y) {
        for (int x = 0; x < sheet.Width(); ++x) {
            sheet.Set(x, y, ((x / 16 + y / 16) % 2) ? Hex(0x5A6270) : Hex(0x4A515C));
        }
    }
    sheet.Blit(atlas.image, 0, 0);
    return sheet;
}

// Each style as a player sees it: columns closed up to 15 units and open at 50, on the
// default felt, at a typical phone's 1.5 pixels per unit.
Canvas TableSheet() {
    const double PHONE = 1.5;
    Canvas sheet = RenderBackdrop(1, BACKDROP_W, BACKDROP_H).Crop(0, 200, 720, 620);
    for (int style = 0; style < CARD_STYLES; ++style) {
        double x = 12 + style * 141;
        DrawCardBack(sheet, Affine::Scale(PHONE).Then(Affine::Translate(x, 12)), 1 + style * 7);
        for (int i = 0; i < 8; ++i) {
            int suit = i % 2 == 0 ? SPADES : HEARTS, rank = 13 - i;
            double y = 40 + (i < 5 ? i * 15 : 4 * 15 + (i - 4) * 50);
            DrawCardFace(sheet, Affine::Scale(PHONE).Then(Affine::Translate(x, 12 + y * PHONE)), style, suit,
                         rank);
        }
    }
    return sheet;
}

Canvas CardFrontSheet(int style) {
    const int cw = int(CARD_W * ATLAS_SCALE), ch = int(CARD_H * ATLAS_SCALE), gap = 12;
    Canvas sheet = FeltSheet(13 * (cw + gap) + gap, 4 * (ch + gap) + gap);
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            DrawCardFace(sheet,
                         Affine::Scale(ATLAS_SCALE)
                             .Then(Affine::Translate(gap + (rank - 1) * (cw + gap), gap + suit * (ch + gap))),
                         style, suit, rank);
        }
    }
    return sheet;
}

} // namespace

std::vector<Job> ResourceJobs() {
    std::vector<Job> jobs;
    for (int style = 0; style < CARD_STYLES; ++style) {
        jobs.push_back([style] {
            return AtlasFiles(
                PackAtlas(CardFrontAtlasName(style), CardFrontSprites(style), CARD_ATLAS_WIDTH));
        });
    }
    // A table shows one back at a time: each is an image of its own, so that only it is held.
    jobs.push_back([] { return AtlasFiles(PackPages("CardBack", CardBackSprites())); });
    // The sprites a table shows in one image, those of the other screens in a second, so that a
    // table holds only the first.
    jobs.push_back([] {
        std::vector<std::vector<Sprite>> groups(2);
        for (Sprite& s : UiSprites()) {
            groups[OnTheTable(s.name) ? 0 : 1].push_back(std::move(s));
        }
        return AtlasFiles(PackAtlasPages("UI", groups, UI_ATLAS_WIDTH));
    });
    // The window's icon and the desktop's, one file a size.
    jobs.push_back([] {
        std::vector<OutputFile> files;
        for (int size : AppIconSizes()) {
            files.push_back(PngFile("Icons/klondike-" + std::to_string(size) + ".png", DrawAppIcon(size)));
        }
        return files;
    });
    for (const std::string& name : SoundNames()) {
        jobs.push_back([name] {
            return std::vector<OutputFile>{
                {"Music/Sound/" + name + ".wav", EncodeWav(SynthesiseSound(name))}};
        });
    }
    for (int n : BackdropNumbers()) {
        jobs.push_back([n] {
            Canvas full = RenderBackdrop(n, BACKDROP_W, BACKDROP_H);
            // The picker's tile: a quarter of the size, a sixteenth of the texture memory.
            std::vector<OutputFile> files{
                PngFile("Textures/UI/BGThumb/" + BackdropName(n) + ".png", full.Downsample(4)),
                PngFile("Textures/UI/BG/" + BackdropName(n) + ".png", full)};
            if (HasLandscapeBackdrop(n)) {
                files.push_back(PngFile("Textures/UI/Landscape/" + BackdropName(n) + ".png",
                                        RenderBackdrop(n, BACKDROP_H, BACKDROP_W)));
            }
            return files;
        });
    }
    return jobs;
}

std::vector<Job> ContactSheetJobs() {
    std::vector<Job> jobs;
    for (int style = 0; style < CARD_STYLES; ++style) {
        jobs.push_back([style] {
            return std::vector<OutputFile>{
                PngFile(CardFrontAtlasName(style) + ".png", CardFrontSheet(style))};
        });
    }
    jobs.push_back([] { return std::vector<OutputFile>{PngFile("CardBacks.png", BacksSheet())}; });
    jobs.push_back([] { return std::vector<OutputFile>{PngFile("Backdrops.png", BackdropsSheet())}; });
    jobs.push_back([] { return std::vector<OutputFile>{PngFile("UI.png", UiSheet())}; });
    jobs.push_back([] { return std::vector<OutputFile>{PngFile("Table.png", TableSheet())}; });
    return jobs;
}

} // namespace assetgen
