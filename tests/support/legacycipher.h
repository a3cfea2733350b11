#pragma once
// The first generation of the stored-password cipher ("TV1:" + base64 of nonce, ciphertext and
// tag; AES-256-GCM with the key file, no field bound), written here so tests can hold rows that an
// earlier version of the program left behind.
#include "platform/util.h"
#include <QFile>
#include <QString>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace tvtest {

inline QString legacyEncipher(const QString& text) {
    QFile f(tv::Util::keyFilePath());
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray key = f.readAll();
    const QByteArray plain = text.toUtf8();
    QByteArray nonce(12, '\0'), out(plain.size() + 16, '\0'), tag(16, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), 12);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(nonce.constData()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    total = len;
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &len);
    total += len;
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(total);
    return QStringLiteral("TV1:") + QString::fromLatin1((nonce + out + tag).toBase64());
}

} // namespace tvtest
