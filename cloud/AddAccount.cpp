// Adding a sign-in account from the command line.
#include "cloud/AddAccount.h"

#include "cloud/Crypto.h"
#include "cloud/SqliteCloudStore.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace cloud {

namespace {

// Creates one sign-in account in the SQLite store. AddAccount checks the name, then the password
// file, then the picture, and only then opens the database, so bad input ends with code 2 before
// the database is touched. Failures go through Refuse, which prints the reason and hands back the
// exit code for the caller to return.
constexpr std::size_t MAX_NAME_BYTES = 64;
constexpr std::size_t MAX_PASSWORD_BYTES = 1024;
constexpr std::size_t PUBLIC_ID_BYTES = 12;

int Refuse(const std::string& message, int code = 2) {
    std::cerr << "klondike-cloud add-account: " << message << "\n";
    return code;
}

} // namespace

bool ValidAccountName(const std::string& name) {
    if (name.empty() || name.size() > MAX_NAME_BYTES) {
        return false;
    }
    bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would count as below
        // 0x20; the cast lets them through.
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    bool blank = std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
    return !control && !blank;
}

bool LooksLikePng(const std::string& bytes) {
    static const std::string SIGNATURE("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the 8 of the signature plus a whole IHDR chunk: 4 of length, 4 of type, 13 of
    // data and 4 of checksum. Testing the size first also keeps compare from throwing on a short
    // string.
    return bytes.size() >= 33 && bytes.compare(0, 8, SIGNATURE) == 0 && bytes.compare(12, 4, "IHDR") == 0;
}

int AddAccount(const AccountSettings& settings) {
    if (!ValidAccountName(settings.name)) {
        return Refuse("the account name must be 1 to 64 bytes without control characters");
    }
    std::ifstream passwordIn(settings.passwordFile, std::ios::binary);
    if (!passwordIn) {
        return Refuse("cannot read the password file " + settings.passwordFile);
    }
    std::string password;
    std::getline(passwordIn, password);
    // getline drops only the \n, so a file with Windows line ends would otherwise leave a \r in
    // the password.
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    if (password.empty() || password.size() > MAX_PASSWORD_BYTES) {
        return Refuse("the password file's first line must hold a password of 1 to 1024 bytes");
    }
    std::string picture;
    if (!settings.picturePath.empty()) {
        std::ifstream pictureIn(settings.picturePath, std::ios::binary);
        if (!pictureIn) {
            return Refuse("cannot read the picture " + settings.picturePath);
        }
        // Read one byte past the limit, so an oversized file is told apart without reading it all.
        picture.resize(settings.limits.maxPictureBytes + 1);
        pictureIn.read(picture.data(), static_cast<std::streamsize>(picture.size()));
        // Cut to what was really read; with a limit of 262144, a size of 262145 here means the
        // file is too big.
        picture.resize(static_cast<std::size_t>(pictureIn.gcount()));
        if (picture.size() > settings.limits.maxPictureBytes) {
            return Refuse("the picture is larger than " + std::to_string(settings.limits.maxPictureBytes) +
                          " bytes");
        }
        if (!LooksLikePng(picture)) {
            return Refuse("the picture is not a PNG file");
        }
    }
    try {
        SqliteCloudStore store(settings.dbPath);
        Account account{
            0, RandomSecret(PUBLIC_ID_BYTES), settings.name, HashPassword(password), settings.email, ""};
        bool added = false;
        // False from the store means the name is taken, which is reported with code 1 below, as is
        // an exception from the store or the hashing.
        store.Transact([&](StoreTransaction& tx) { added = tx.AddAccount(account, picture); });
        if (!added) {
            return Refuse("an account named '" + settings.name + "' exists already", 1);
        }
    } catch (const std::exception& e) {
        return Refuse(e.what(), 1);
    }
    std::cout << "added account " << settings.name << "\n";
    return 0;
}

} // namespace cloud
