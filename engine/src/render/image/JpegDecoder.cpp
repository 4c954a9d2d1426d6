// JPEG pictures through libjpeg. Its errors end the decode by longjmp back to
// RunJpeg; what needs cleaning up lives in JpegJob, outside that frame. Its
// warnings (damaged data that it decodes anyway, such as stray bytes before a
// marker or a file cut short) keep the picture: the first one is logged.
#include "core/Log.h"
#include "render/image/ImageDecoders.h"
#include "core/files/InputStream.h"
#include "render/image/PixelFormats.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

namespace Render {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that libjpeg's error pointer is ours too
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
    char firstWarning[JMSG_LENGTH_MAX] = "";
};

struct JpegJob {
    ~JpegJob()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }

    Core::InputStream file;
    jpeg_decompress_struct info{};
    JpegErrors errors;
    bool created = false;
    bool refused = false;  // already logged
    std::vector<JSAMPROW> rows;
    DecodedPicture picture;
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning about damaged data; higher levels are trace output.
void OnJpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (info->err->num_warnings++ == 0)
        (*info->err->format_message)(info, errors->firstWarning);
}

bool RunJpeg(JpegJob& job, const std::string& path, const PixelTarget& target)
{
    jpeg_decompress_struct& info = job.info;
    info.err = jpeg_std_error(&job.errors.manager);
    job.errors.manager.error_exit = OnJpegError;
    job.errors.manager.emit_message = OnJpegMessage;
    if (setjmp(job.errors.jump))
        return false;
    jpeg_create_decompress(&info);
    job.created = true;
    if (job.file.GetFile())
        jpeg_stdio_src(&info, job.file.GetFile());
    else
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(job.file.GetData()),
                     static_cast<unsigned long>(job.file.GetSize()));
    jpeg_read_header(&info, TRUE);
    if (RefuseOversizedSides(path, info.image_width, info.image_height)) {
        job.refused = true;
        return false;
    }
    job.picture.width = info.image_width;
    job.picture.height = info.image_height;
    job.picture.hasAlpha = false;
    if (!target.buffer)
        return true;
    if (info.num_components == 3) {
        info.out_color_space = JCS_EXT_BGR;
    } else if (info.num_components != 1) {
        ReportPictureFault("Failed to load image file", path + ": " + std::to_string(info.num_components) +
                                                         " colour components are not supported");
        job.refused = true;
        return false;
    }
    uint64_t bytes = uint64_t(info.image_width) * info.image_height * unsigned(info.num_components);
    if (RefuseOversized(path, bytes, target.capacity)) {
        job.refused = true;
        return false;
    }
    jpeg_start_decompress(&info);
    std::size_t rowBytes = std::size_t(info.output_width) * unsigned(info.output_components);
    job.rows.resize(info.output_height);
    for (JDIMENSION i = 0; i < info.output_height; ++i)
        job.rows[i] = target.buffer + std::size_t(info.output_height - 1 - i) * rowBytes;
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, &job.rows[info.output_scanline], info.output_height - info.output_scanline);
    job.picture.width = info.output_width;
    job.picture.height = info.output_height;
    job.picture.bytesPerPixel = unsigned(info.output_components);
    job.picture.pixelType = info.output_components == 3 ? PixelType::P888 : PixelType::Gray;
    return true;
}

}  // namespace

bool DecodeJpeg(const std::string& path, const PixelTarget& target, DecodedPicture& out)
{
    JpegJob job;
    if (!job.file.Open(path)) {
        ReportPictureFault("Failed to load image file", path);
        return false;
    }
    if (!RunJpeg(job, path, target)) {
        if (!job.refused)
            ReportPictureFault("Failed to load image file", path + ": " + job.errors.message);
        return false;
    }
    if (job.errors.manager.num_warnings > 0)
        Core::LogTitled("Damaged image file loaded", path + ": " + job.errors.firstWarning);
    out = job.picture;
    return true;
}

}  // namespace Render
