/*
 * Converts between PNG or JPEG data and tightly packed RGBA8 pixels, four bytes each with no
 * padding between rows. decode() chooses the format by its leading bytes, and the decoders set up
 * the library, call a helper that holds the setjmp, then free the library's state on both
 * outcomes. Library errors are formatted into a failure struct in the decoder's frame, so the text
 * is still there after the jump and the cleanup. The output image is assigned only after a
 * complete decode. Writing follows the same pattern with a file as the sink.
 */
#include "engine/backend/sdl/PictureCodec.h"

// clang-format off
#include <cstdio>   // jpeglib.h needs FILE and size_t declared before it
#include <csetjmp>
#include <png.h>
#include <jpeglib.h>
// clang-format on

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// libpng and libjpeg report errors by longjmp back to the setjmp of the function that called
// them. The functions that hold a setjmp keep no object with a destructor of their own: what
// they fill lives in their callers' frames.

struct PngSource {
    // The bytes are borrowed from the caller's string, and `at` never passes `size`.
    const unsigned char* data;
    size_t size;
    size_t at;
};

struct PngFailure {
    char message[160];
};

// Must not return, since libpng does not expect to go on after an error. The text is saved first,
// cut to 159 characters plus the terminator.
void pngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep into, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Comparing with the bytes left avoids an overflow in at + length. With 100 bytes, 90 of them
    // read, a request for 16 exceeds the 10 left and fails; png_error does not come back, so the
    // copy below is not reached.
    if (length > source->size - source->at) {
        png_error(png, "the file is cut short");
    }
    std::memcpy(into, source->data + source->at, length);
    source->at += length;
}

// Reads the header, sets the transforms to RGBA8 and decodes into `pixels` (sized here).
bool readPng(png_structp png, png_infop info, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows,
             int* width, int* height) {
    // A libpng error in any call below lands here a second time with a nonzero value. The jump
    // buffer is valid only while this function is active, so the decoding calls have to stay
    // inside it.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    png_uint_32 w = 0;
    png_uint_32 h = 0;
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    if (depth == 16) {
        png_set_strip_16(png);
    }
    // Expansion turns palette entries into RGB, widens grey of 1, 2 or 4 bits to 8, and makes a
    // transparency key or palette transparency a real alpha channel.
    if (colour == PNG_COLOR_TYPE_PALETTE || depth < 8 || png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_expand(png);
    }
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // Adds an opaque fourth byte to pixels that have no alpha; those that already have it keep
    // their own.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transforms chosen above to the info struct, so the row size asked for next is
    // that of the converted pixels.
    png_read_update_info(png, info);
    // The row pointers below are spaced w * 4 bytes apart, 400 for a width of 100. A longer row
    // would run into the next one and, at the last row, past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        png_error(png, "unexpected row size after conversion");
    }
    // The buffer must reach its final size before the row pointers are taken, as a later resize
    // could move it.
    pixels.resize(static_cast<size_t>(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) {
        rows[y] = pixels.data() + static_cast<size_t>(y) * w * 4;
    }
    png_read_image(png, rows.data());
    // Reads the chunks after the pixels too, so damage there that libpng treats as an error fails
    // the decode.
    png_read_end(png, nullptr);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// `manager` has to stay the first member: jpegError gets only a pointer to it and casts that back
// to the whole struct.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. The message is formatted before
// the jump, while the error's details are still in the manager.
void jpegError(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    info->err->format_message(info, failure->message);
    std::longjmp(failure->jump, 1);
}

void jpegMessage(j_common_ptr) {}

bool readJpeg(jpeg_decompress_struct* info, JpegFailure* failure, const std::string& bytes,
              std::vector<uint8_t>& pixels, int* width, int* height) {
    if (setjmp(failure->jump)) {
        return false;
    }
    // Created after the setjmp because this call can itself raise an error.
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(info, TRUE);
    // Grey and three-component pictures pass; four-component ones such as CMYK stop here. This is
    // no library error, so the message is filled in by hand for decodeJpeg to report.
    if (info->num_components != 1 && info->num_components != 3) {
        std::snprintf(failure->message, sizeof failure->message, "a JPEG of %d components is not supported",
                      info->num_components);
        return false;
    }
    // libjpeg-turbo writes the opaque alpha itself; the colour conversion is that of plain RGB.
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    // The output size is set by jpeg_start_decompress, so it is read only after it.
    const size_t row = static_cast<size_t>(info->output_width) * 4;
    pixels.resize(row * info->output_height);
    while (info->output_scanline < info->output_height) {
        JSAMPROW at = pixels.data() + row * info->output_scanline;
        jpeg_read_scanlines(info, &at, 1);
    }
    jpeg_finish_decompress(info);
    *width = static_cast<int>(info->output_width);
    *height = static_cast<int>(info->output_height);
    return true;
}

struct PngSink {
    std::FILE* file;
};

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // A short write becomes a libpng error, which jumps back into writePngRows.
    if (std::fwrite(data, 1, length, sink->file) != length) {
        png_error(png, "cannot write the file");
    }
}

// Nothing is flushed here; fclose() in writePng does that and its result is checked.
void pngFlush(png_structp) {}

bool writePngRows(png_structp png, png_infop info, const Image& image, std::vector<png_bytep>& rows,
                  PictureCodec::Compression compression) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (compression == PictureCodec::Compression::Fast) {
        // Every row filtered against the one above and zlib's fastest level: a quarter of the
        // default's time on the game's screens (libpng's default tries all five filters on every
        // row), files a quarter to a third larger.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
    }
    png_write_info(png, info);
    rows.resize(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // The cast is there because libpng's row type is not const; writing only reads the rows.
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * image.width * 4);
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

}  // namespace

bool PictureCodec::decode(const std::string& bytes, Image& out, std::string& why) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first so that short input is never read past its end. File names play
    // no part in the choice.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) {
        return decodePng(bytes, out, why);
    }
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
        return decodeJpeg(bytes, out, why);
    }
    why = "not a PNG or JPEG file";
    return false;
}

bool PictureCodec::decodePng(const std::string& bytes, Image& out, std::string& why) {
    PngFailure failure{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Copes with both failures: a null `png` is ignored, and a struct made before the info
        // struct failed is freed.
        png_destroy_read_struct(&png, nullptr, nullptr);
        why = "out of memory";
        return false;
    }
    PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    png_set_read_fn(png, &source, pngRead);
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    int width = 0;
    int height = 0;
    const bool read = readPng(png, info, pixels, rows, &width, &height);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) {
        why = std::string("PNG: ") + failure.message;
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

bool PictureCodec::decodeJpeg(const std::string& bytes, Image& out, std::string& why) {
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    // jpeg_std_error fills the whole manager with defaults, so the two handlers must be replaced
    // after it, and all of it before the first call that can fail.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegError;
    failure.manager.output_message = jpegMessage;
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    const bool read = readJpeg(&info, &failure, bytes, pixels, &width, &height);
    // Also right when creation failed: `info` began zeroed, and libjpeg skips a struct without a
    // memory manager.
    jpeg_destroy_decompress(&info);
    if (!read) {
        why = std::string("JPEG: ") + failure.message;
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

bool PictureCodec::writePng(const std::string& path, const Image& image, Compression compression,
                            std::string* why) {
    // Checked before the file is opened, since opening would empty an existing file at that path.
    if (!image.hasPixels()) {
        *why = "the picture has no pixels";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *why = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    PngFailure failure{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        *why = "out of memory";
        return false;
    }
    PngSink sink{file};
    png_set_write_fn(png, &sink, pngWrite, pngFlush);
    std::vector<png_bytep> rows;
    const bool written = writePngRows(png, info, image, rows, compression);
    png_destroy_write_struct(&png, &info);
    // Closed whether or not the writing worked. Buffered data may reach the disk only now, so a
    // full disk can show up here after each fwrite succeeded.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        *why = written ? std::string("cannot write the file: ") + std::strerror(errno) : failure.message;
        // Leaves no partial PNG behind. Earlier contents of the path are already gone, as fopen
        // emptied it.
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
