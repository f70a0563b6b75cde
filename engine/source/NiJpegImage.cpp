#include "NiJpegImage.h"

#if defined(NIENGINE_HAS_JPEG)

#include <csetjmp>
#include <cstdio>
#include <cstring>

// A system header (its folder is a system include folder): its own warnings are not the engine's.
#include <jerror.h>
#include <jpeglib.h>

namespace
{
// A progressive file may repeat its scans without end, each one a pass over the whole image.
const int MAX_SCANS = 500;
// Rows handed to the decoder in one call: at least the 2 of the usual vertical subsampling.
const JDIMENSION ROWS_PER_READ = 16;

thread_local char s_acFailure[JMSG_LENGTH_MAX] = "";

// The decoder's state, plain C data only: an error jumps from inside the library back to Run, past no
// C++ frame that owns anything.
struct Session
{
    jpeg_decompress_struct m_kInfo;
    jpeg_error_mgr m_kErrors;
    jpeg_progress_mgr m_kProgress;
    std::jmp_buf m_kJump;
};

Session* SessionOf(j_common_ptr pkInfo)
{
    return static_cast<Session*>(pkInfo->client_data);
}

[[noreturn]] void Stop(j_common_ptr pkInfo)
{
    std::longjmp(SessionOf(pkInfo)->m_kJump, 1);
}

[[noreturn]] void OnError(j_common_ptr pkInfo)
{
    pkInfo->err->format_message(pkInfo, s_acFailure);
    Stop(pkInfo);
}

// Warnings are the decoder's word for damaged or missing data, which it would fill in and go on: every
// one of them but an unknown JFIF revision stops the decode.
void OnMessage(j_common_ptr pkInfo, int iLevel)
{
    if (iLevel < 0 && pkInfo->err->msg_code != JWRN_JFIF_MAJOR)
        OnError(pkInfo);
}

void OnProgress(j_common_ptr pkInfo)
{
    if (reinterpret_cast<j_decompress_ptr>(pkInfo)->input_scan_number > MAX_SCANS)
    {
        std::snprintf(s_acFailure, sizeof(s_acFailure), "more than %d scans", MAX_SCANS);
        Stop(pkInfo);
    }
}

// Reads the header into kInfo and, when pucTarget is given, decodes the image into it as RGB.
bool Run(const unsigned char* pucData, std::size_t uiSize, NiJpegImage::Info& kInfo, unsigned char* pucTarget)
{
    Session kSession{};
    jpeg_decompress_struct& kDecoder = kSession.m_kInfo;
    kDecoder.err = jpeg_std_error(&kSession.m_kErrors);
    kSession.m_kErrors.error_exit = OnError;
    kSession.m_kErrors.emit_message = OnMessage;
    kDecoder.client_data = &kSession;
    s_acFailure[0] = '\0';
    if (setjmp(kSession.m_kJump))
    {
        jpeg_destroy_decompress(&kDecoder);
        return false;
    }
    jpeg_create_decompress(&kDecoder);
    kSession.m_kProgress.progress_monitor = OnProgress;
    kDecoder.progress = &kSession.m_kProgress;
    jpeg_mem_src(&kDecoder, pucData, static_cast<unsigned long>(uiSize));
    jpeg_read_header(&kDecoder, TRUE);
    if (kDecoder.jpeg_color_space != JCS_GRAYSCALE && kDecoder.jpeg_color_space != JCS_YCbCr &&
        kDecoder.jpeg_color_space != JCS_RGB)
    {
        std::snprintf(s_acFailure, sizeof(s_acFailure), "only grey, YCbCr and RGB JPEG images are supported");
        Stop(reinterpret_cast<j_common_ptr>(&kDecoder));
    }
    if (!pucTarget)
    {
        kInfo.m_uiWidth = kDecoder.image_width;
        kInfo.m_uiHeight = kDecoder.image_height;
        jpeg_destroy_decompress(&kDecoder);
        return true;
    }
    kDecoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&kDecoder);
    if (kDecoder.output_width != kInfo.m_uiWidth || kDecoder.output_height != kInfo.m_uiHeight ||
        kDecoder.output_components != 3)
    {
        std::snprintf(s_acFailure, sizeof(s_acFailure), "sizes differ from those of the header");
        Stop(reinterpret_cast<j_common_ptr>(&kDecoder));
    }
    // Several rows a call: the decoder then writes upsampled rows in place rather than through a row of
    // its own.
    const std::size_t uiRowBytes = static_cast<std::size_t>(kInfo.m_uiWidth) * 3;
    JSAMPROW apucRows[ROWS_PER_READ];
    while (kDecoder.output_scanline < kDecoder.output_height)
    {
        JDIMENSION uiRows = kDecoder.output_height - kDecoder.output_scanline;
        if (uiRows > ROWS_PER_READ)
            uiRows = ROWS_PER_READ;
        for (JDIMENSION ui = 0; ui < uiRows; ++ui)
            apucRows[ui] = pucTarget + (kDecoder.output_scanline + ui) * uiRowBytes;
        jpeg_read_scanlines(&kDecoder, apucRows, uiRows);
    }
    // Reads on to the end marker, so that a file cut after its last pixels is still found truncated.
    jpeg_finish_decompress(&kDecoder);
    jpeg_destroy_decompress(&kDecoder);
    return true;
}
} // namespace

bool NiJpegImage::IsAvailable()
{
    return true;
}

bool NiJpegImage::ReadInfo(const unsigned char* pucData, std::size_t uiSize, Info& kInfo)
{
    return Run(pucData, uiSize, kInfo, nullptr);
}

bool NiJpegImage::Decode(const unsigned char* pucData, std::size_t uiSize, const Info& kInfo,
                         unsigned char* pucTarget)
{
    Info kCopy = kInfo;
    return pucTarget && Run(pucData, uiSize, kCopy, pucTarget);
}

const char* NiJpegImage::GetFailureReason()
{
    return s_acFailure[0] ? s_acFailure : "unknown error";
}

#else

bool NiJpegImage::IsAvailable()
{
    return false;
}

bool NiJpegImage::ReadInfo(const unsigned char*, std::size_t, Info&)
{
    return false;
}

bool NiJpegImage::Decode(const unsigned char*, std::size_t, const Info&, unsigned char*)
{
    return false;
}

const char* NiJpegImage::GetFailureReason()
{
    return "JPEG images are not supported";
}

#endif
