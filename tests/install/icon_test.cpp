// The window icon as the game loads it: SDL_LoadBMP reads the BMP the build
// drew, 64 x 64 with its transparency, clear in the corners outside the
// rounded square and solid inside it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

Uint8 alphaAt(SDL_Surface* s, int x, int y)
{
    const Uint32 pixel = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
    return a;
}

TEST(Icon, SdlLoadsTheWindowIconWithItsTransparency)
{
    SDL_Surface* icon = SDL_LoadBMP((std::string(TESS_RUN_DIR) + "/tessaline.bmp").c_str());
    ASSERT_NE(icon, nullptr) << SDL_GetError();
    EXPECT_EQ(icon->w, 64);
    EXPECT_EQ(icon->h, 64);
    ASSERT_EQ(icon->format->BytesPerPixel, 4);
    EXPECT_NE(icon->format->Amask, 0u);
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
        EXPECT_EQ(alphaAt(icon, x, y), 0) << x << "," << y;
    for (auto [x, y] : {std::pair{32, 32}, {10, 32}, {32, 5}, {32, 58}})
        EXPECT_EQ(alphaAt(icon, x, y), 255) << x << "," << y;
    SDL_FreeSurface(icon);
}

} // namespace
