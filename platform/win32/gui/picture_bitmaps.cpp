#include "platform/win32/gui/picture_bitmaps.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace yc {
namespace {

struct PicturePng {
    std::string_view name;
    int scale;
    const unsigned char* data;
    std::size_t size;
};

// Generated from forms/pictures/*.svg at configure time.
#include "platform/win32/gui/picture_png_arrays.inc"
constexpr PicturePng PicturePngs[] = {
#include "platform/win32/gui/picture_png_entries.inc"
};

template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef()
    {
        if (p_)
            p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

std::optional<Pixels> decode(const PicturePng& png)
{
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICBitmapSource> converted;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(png.data), static_cast<DWORD>(png.size))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) ||
        FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.get(), converted.out())) ||
        FAILED(converted->GetSize(&width, &height)))
        return std::nullopt;
    Pixels pixels{static_cast<int>(width), static_cast<int>(height),
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    if (FAILED(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.bgra.size()), pixels.bgra.data())))
        return std::nullopt;
    return pixels;
}

// Decoded once for the run: the program draws the same few again at each size.
const Pixels* decoded(const PicturePng& png)
{
    static std::map<std::pair<std::string_view, int>, std::optional<Pixels>> cache;
    auto [it, added] = cache.try_emplace({png.name, png.scale});
    if (added)
        it->second = decode(png);
    return it->second ? &*it->second : nullptr;
}

// The drawing of `name` at the smallest scale that is at least as large as the
// size wanted, or at the largest there is.
const PicturePng* drawingFor(std::string_view name, int width, int height)
{
    const PicturePng* chosen = nullptr;
    for (const PicturePng& png : PicturePngs) {
        if (png.name != name)
            continue;
        const Pixels* pixels = decoded(png);
        if (!pixels)
            continue;
        chosen = &png;
        if (pixels->width >= width && pixels->height >= height)
            break;
    }
    return chosen;
}

} // namespace

Pixels PicturePixels(std::string_view name, int width, int height)
{
    const PicturePng* png = drawingFor(name, width, height);
    if (!png || width <= 0 || height <= 0)
        return {};
    const Pixels& drawn = *decoded(*png);
    if (drawn.width == width && drawn.height == height)
        return drawn;
    return ResampleByArea(drawn, width, height);
}

PictureBitmap::PictureBitmap(const Pixels& pixels)
{
    if (pixels.width <= 0 || pixels.height <= 0)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;  // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_)
        return;
    std::memcpy(bits, pixels.bgra.data(), pixels.bgra.size());
    width_ = pixels.width;
    height_ = pixels.height;
}

PictureBitmap::~PictureBitmap()
{
    if (bitmap_)
        DeleteObject(bitmap_);
}

PictureBitmap::PictureBitmap(PictureBitmap&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)), width_(other.width_), height_(other.height_)
{
}

PictureBitmap& PictureBitmap::operator=(PictureBitmap&& other) noexcept
{
    if (this != &other) {
        if (bitmap_)
            DeleteObject(bitmap_);
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

void PictureBitmap::drawOn(HDC dc, int x, int y, BYTE opacity) const
{
    if (!bitmap_)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, bitmap_);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, width_, height_, source, 0, 0, width_, height_, blend);
    SelectObject(source, previous);
    DeleteDC(source);
}

HICON PictureIcon(std::string_view name, int size)
{
    Pixels pixels = PicturePixels(name, size, size);
    // An icon's colours are not multiplied by their alpha.
    for (std::size_t at = 0; at + 3 < pixels.bgra.size(); at += 4)
        if (const int alpha = pixels.bgra[at + 3]; alpha != 0 && alpha != 255)
            for (std::size_t channel = at; channel < at + 3; ++channel)
                pixels.bgra[channel] = static_cast<std::uint8_t>(std::min(255, pixels.bgra[channel] * 255 / alpha));
    const PictureBitmap colour(pixels);
    if (!colour)
        return nullptr;
    // With 32-bit colour the alpha decides; the mask must be there all the same.
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour.handle()};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    return icon;
}

} // namespace yc
