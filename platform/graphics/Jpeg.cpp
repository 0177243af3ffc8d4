#include "graphics/Picture.h"
#include "system/SysUtils.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <memory>

namespace graphics {
namespace {

// Everything the decoder touches lives here, on the heap, so that nothing local to the
// function that calls setjmp changes between setjmp and a longjmp back to it.
struct Job {
    const QByteArray* data = nullptr;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
    QImage image;
};

Job& job_of(j_common_ptr cinfo)
{
    return *static_cast<Job*>(cinfo->client_data);
}

[[noreturn]] void fail_with(Job& job, const char* text)
{
    std::snprintf(job.message, sizeof job.message, "%s", text);
    std::longjmp(job.jump, 1);
}

// NOTE: libjpeg's default error_exit calls exit(); ours unwinds to the setjmp in run() instead.
// No C++ exception may pass through libjpeg's C frames, so the throw happens after cleanup.
[[noreturn]] void on_error_exit(j_common_ptr cinfo)
{
    Job& job = job_of(cinfo);
    (*cinfo->err->format_message)(cinfo, job.message);
    std::longjmp(job.jump, 1);
}

// Warnings are not printed. Corrupt entropy data still leaves a picture worth showing, but data
// that ends too soon would be padded with grey by libjpeg: that picture counts as broken.
void on_emit_message(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    cinfo->err->num_warnings++;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        on_error_exit(cinfo);
}

void on_output_message(j_common_ptr) { }

void convert_grey(const JSAMPLE* in, QRgb* out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x)
        out[x] = qRgb(in[x], in[x], in[x]);
}

// Adobe's writers store CMYK inverted (255 = no ink); other writers store it as it is.
void convert_cmyk(const JSAMPLE* in, QRgb* out, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

// Colour pictures are decoded straight into the 32-bit rows; libjpeg sets the fourth byte to 0xFF.
constexpr J_COLOR_SPACE DirectColorSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

void read_rows(Job& job)
{
    jpeg_decompress_struct& cinfo = job.cinfo;
    const JDIMENSION width = cinfo.output_width;
    JSAMPARRAY buffer = nullptr;
    if (cinfo.out_color_space != DirectColorSpace)
        buffer = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                            width * JDIMENSION(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        auto* out = reinterpret_cast<QRgb*>(job.image.scanLine(int(cinfo.output_scanline)));
        JSAMPROW row = buffer ? buffer[0] : reinterpret_cast<JSAMPROW>(out);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;  // jpeg_finish_decompress then reports the missing rows
        if (cinfo.out_color_space == JCS_GRAYSCALE)
            convert_grey(row, out, width);
        else if (cinfo.out_color_space == JCS_CMYK)
            convert_cmyk(row, out, width, cinfo.saw_Adobe_marker);
    }
}

void decode(Job& job)
{
    jpeg_decompress_struct& cinfo = job.cinfo;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(job.data->constData()),
                 static_cast<unsigned long>(job.data->size()));
    jpeg_read_header(&cinfo, TRUE);

    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        cinfo.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo.out_color_space = JCS_CMYK;
        break;
    default:
        cinfo.out_color_space = DirectColorSpace;
        break;
    }
    cinfo.buffered_image = jpeg_has_multiple_scans(&cinfo);
    jpeg_calc_output_dimensions(&cinfo);
    job.image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (job.image.isNull())
        fail_with(job, "Insufficient memory");

    jpeg_start_decompress(&cinfo);
    if (cinfo.buffered_image) {
        // The whole stream is in memory: take in every scan, then draw the final picture once.
        int status;
        do
            status = jpeg_consume_input(&cinfo);
        while (status != JPEG_REACHED_EOI && status != JPEG_SUSPENDED);
        jpeg_start_output(&cinfo, cinfo.input_scan_number);
        read_rows(job);
        jpeg_finish_output(&cinfo);
    } else {
        read_rows(job);
    }
    jpeg_finish_decompress(&cinfo);
}

bool run(Job& job)
{
    if (setjmp(job.jump) != 0) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    decode(job);
    jpeg_destroy_decompress(&job.cinfo);
    return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data)
{
    auto job = std::make_unique<Job>();
    job->data = &data;
    job->cinfo.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = on_error_exit;
    job->errors.emit_message = on_emit_message;
    job->errors.output_message = on_output_message;
    job->cinfo.client_data = job.get();
    if (!run(*job))
        throw EInvalidGraphic(QString::fromLatin1(job->message));
    return std::move(job->image);
}

}  // namespace graphics
