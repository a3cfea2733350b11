// libqrencode, loaded when the first voucher QR picture is drawn.
#include "platform/bibliotecadiferida_p.h"
#include <qrencode.h>

namespace {
constexpr const char* kQrencode[] = {"libqrencode.so.4", nullptr};
}

// clang-format off
TV_DIFERIDA(kQrencode, QRcode*, QRcode_encodeString8bit, (const char* string, int version, QRecLevel level),
            (string, version, level))
TV_DIFERIDA(kQrencode, void, QRcode_free, (QRcode* qrcode), (qrcode))
// clang-format on
