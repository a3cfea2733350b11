// OpenSSL's libcrypto, loaded when a password is first checked or stored, a setting is first
// enciphered or deciphered, or a web service request is first signed. It is one of the largest
// libraries the program uses, and most starts (a session handed over by the suite's menu) call
// none of it before the list is on screen.
#include "platform/bibliotecadiferida_p.h"
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

namespace {
constexpr const char* kCrypto[] = {"libcrypto.so.3", nullptr};
}

// Random bytes, digests and comparison.
// clang-format off
TV_DIFERIDA(kCrypto, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
TV_DIFERIDA(kCrypto, const EVP_MD*, EVP_sha512, (void), ())
TV_DIFERIDA(kCrypto, int, PKCS5_PBKDF2_HMAC,
            (const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter, const EVP_MD* digest,
             int keylen, unsigned char* out),
            (pass, passlen, salt, saltlen, iter, digest, keylen, out))
TV_DIFERIDA(kCrypto, int, CRYPTO_memcmp, (const void* in_a, const void* in_b, size_t len), (in_a, in_b, len))

// The settings' cipher.
TV_DIFERIDA(kCrypto, const EVP_CIPHER*, EVP_aes_256_gcm, (void), ())
TV_DIFERIDA(kCrypto, EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), ())
TV_DIFERIDA(kCrypto, void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX* ctx), (ctx))
TV_DIFERIDA(kCrypto, int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr),
            (ctx, type, arg, ptr))
TV_DIFERIDA(kCrypto, int, EVP_EncryptInit_ex,
            (EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
             const unsigned char* iv),
            (ctx, cipher, impl, key, iv))
TV_DIFERIDA(kCrypto, int, EVP_DecryptInit_ex,
            (EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
             const unsigned char* iv),
            (ctx, cipher, impl, key, iv))
TV_DIFERIDA(kCrypto, int, EVP_EncryptUpdate,
            (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
            (ctx, out, outl, in, inl))
TV_DIFERIDA(kCrypto, int, EVP_DecryptUpdate,
            (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
            (ctx, out, outl, in, inl))
TV_DIFERIDA(kCrypto, int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl), (ctx, out, outl))
TV_DIFERIDA(kCrypto, int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl), (ctx, out, outl))

// The signed access request of the tax authority's web services: certificate, key and CMS.
TV_DIFERIDA(kCrypto, BIO*, BIO_new, (const BIO_METHOD* type), (type))
TV_DIFERIDA(kCrypto, BIO*, BIO_new_mem_buf, (const void* buf, int len), (buf, len))
TV_DIFERIDA(kCrypto, const BIO_METHOD*, BIO_s_mem, (void), ())
TV_DIFERIDA(kCrypto, long, BIO_ctrl, (BIO* bp, int cmd, long larg, void* parg), (bp, cmd, larg, parg))
TV_DIFERIDA(kCrypto, int, BIO_free, (BIO* a), (a))
TV_DIFERIDA(kCrypto, X509*, PEM_read_bio_X509, (BIO* out, X509** x, pem_password_cb* cb, void* u), (out, x, cb, u))
TV_DIFERIDA(kCrypto, EVP_PKEY*, PEM_read_bio_PrivateKey, (BIO* out, EVP_PKEY** x, pem_password_cb* cb, void* u),
            (out, x, cb, u))
TV_DIFERIDA(kCrypto, void, X509_free, (X509* a), (a))
TV_DIFERIDA(kCrypto, void, EVP_PKEY_free, (EVP_PKEY* pkey), (pkey))
TV_DIFERIDA(kCrypto, int, X509_check_private_key, (const X509* cert, const EVP_PKEY* pkey), (cert, pkey))
TV_DIFERIDA(kCrypto, CMS_ContentInfo*, CMS_sign,
            (X509* signcert, EVP_PKEY* pkey, STACK_OF(X509) * certs, BIO* data, unsigned int flags),
            (signcert, pkey, certs, data, flags))
TV_DIFERIDA(kCrypto, void, CMS_ContentInfo_free, (CMS_ContentInfo* a), (a))
TV_DIFERIDA(kCrypto, int, i2d_CMS_bio, (BIO* bp, CMS_ContentInfo* cms), (bp, cms))

// Error texts.
TV_DIFERIDA(kCrypto, unsigned long, ERR_get_error, (void), ())
TV_DIFERIDA(kCrypto, void, ERR_error_string_n, (unsigned long e, char* buf, size_t len), (e, buf, len))
TV_DIFERIDA(kCrypto, void, ERR_clear_error, (void), ())
// clang-format on
