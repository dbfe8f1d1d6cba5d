#!/usr/bin/env bash
# Signs the portable zip's program, the installer and its uninstaller with a
# throwaway certificate made here, and checks the signatures against that CA;
# a pack without a certificate must stay unsigned, and is the build's own
# zip byte for byte; the signatures are all that signing adds. Runs the
# installer under wine (WINEPREFIX and DISPLAY as the Windows test run sets
# them).
#   sign-packages.sh BUILD_DIR WORK_DIR
set -euo pipefail
# shellcheck source=scripts/lib/wine-path.sh
source "$(dirname "$0")/../../../scripts/lib/wine-path.sh"
build=$(realpath "${1:?build folder}")
work=${2:?work folder}
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A CA and a code-signing certificate it issued, valid for a day.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Velmora Test CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign \
    -keyout ca.key -out ca.pem 2>openssl.log
openssl req -newkey rsa:2048 -nodes -subj "/CN=Velmora Test Signer" \
    -keyout signer.key -out signer.csr 2>>openssl.log
printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature \
    extendedKeyUsage=codeSigning >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 \
    -extfile signer.ext -out signer.pem 2>>openssl.log

# verify: the signature is intact and chains to the test CA.
verify() {
    osslsigncode verify -CAfile ca.pem -in "$1" >"$1.verify" 2>&1 ||
        { cat "$1.verify" >&2; fail "$(basename "$1") does not verify"; }
    grep -q 'Signature verification: ok' "$1.verify" || { cat "$1.verify" >&2; fail "$(basename "$1"): no verified signature"; }
    grep -q 'Subject: /CN=Velmora Test Signer' "$1.verify" || { cat "$1.verify" >&2; fail "$(basename "$1"): signed by someone else"; }
    echo "ok: $(basename "$1") is signed by the test certificate"
}

program_from_zip() {
    unzip -q -o "$1"/velmora-*-windows-x64.zip -d "$1/unpacked"
    ls "$1"/unpacked/*/Velmora.exe
}

(cd "$build" && VELMORA_SIGN_CERT=$work/signer.pem VELMORA_SIGN_KEY=$work/signer.key \
    cpack -C Release -B "$work/signed" >"$work/cpack-signed.log" 2>&1) ||
    { tail -n 30 "$work/cpack-signed.log" >&2; fail "cpack with a certificate failed"; }
verify "$(program_from_zip "$work/signed")"
setup=$(ls "$work"/signed/velmora-*-setup.exe)
verify "$setup"

# The uninstaller exists only once installed: a silent install into this
# folder (the signed installer must pass its own integrity check), then the
# silent uninstall, run in place (_?=) so that it ends before wine does.
# wine returns when the program has ended; the wine server itself may stay,
# kept by the Windows test run for its length, so it is not waited for.
installed=$work/installed
wininstalled=$(velmora_wine_path "$installed")
wine "$setup" /S /D="$wininstalled" >"$work/wine.log" 2>&1 || fail "the signed installer failed"
[[ -f $installed/Velmora.exe ]] || fail "the signed installer installed nothing"
verify "$installed/Uninstall.exe"
wine "$installed/Uninstall.exe" /S _?="$wininstalled" >>"$work/wine.log" 2>&1 || fail "the uninstaller failed"
# Run in place, the uninstaller stays; the program it removes.
[[ ! -e $installed/Velmora.exe ]] || fail "the signed uninstaller left the program behind"

# Without a certificate (an empty one in the environment wins over a
# configured one): unsigned.
(cd "$build" && VELMORA_SIGN_CERT= VELMORA_SIGN_KEY= cpack -C Release -B "$work/unsigned" \
    >"$work/cpack-unsigned.log" 2>&1) || { tail -n 30 "$work/cpack-unsigned.log" >&2; fail "cpack without a certificate failed"; }
unsigned=$(program_from_zip "$work/unsigned")
if osslsigncode verify -CAfile ca.pem -in "$unsigned" >"$work/unsigned.verify" 2>&1; then
    fail "the program was signed without a certificate"
fi
grep -qi 'no signature' "$work/unsigned.verify" || { cat "$work/unsigned.verify" >&2; fail "unexpected answer for the unsigned program"; }
echo "ok: without a certificate the program stays unsigned"

# Packed again in another folder and at another time, the unsigned
# downloads are the build's own, byte for byte.
for file in "$build"/velmora-*-windows-x64.zip "$build"/velmora-*-setup.exe; do
    cmp "$file" "$work/unsigned/${file##*/}" || fail "${file##*/} packed again differs from the build's"
done
echo "ok: packed again, the unsigned zip and installer are the build's own"

# signed_copy_of SIGNED UNSIGNED: SIGNED is UNSIGNED with SIGNED's signature
# attached, as docs/windows.md tells a user to check a download
# (osslsigncode checks on the way that the signature fits the file).
signed_copy_of() {
    local name=$3
    osslsigncode extract-signature -in "$1" -out "$name.sig" >"$name.extract.log" 2>&1 ||
        { cat "$name.extract.log" >&2; fail "$name: no signature to extract"; }
    osslsigncode attach-signature -CAfile ca.pem -sigin "$name.sig" -in "$2" -out "$name.attached" \
        >"$name.attach.log" 2>&1 || { cat "$name.attach.log" >&2; fail "$name: the signature does not fit the unsigned file"; }
    cmp "$name.attached" "$1" || fail "$name: the signed file is more than the unsigned one and its signature"
}

# The signed zip: the unsigned program with its signature, the rest the
# same file for file.
signed_copy_of "$(ls "$work"/signed/unpacked/*/Velmora.exe)" "$unsigned" zip-program
diff -r -x Velmora.exe -x "*.verify" "$work/signed/unpacked" "$work/unsigned/unpacked" ||
    fail "the signed zip differs from the unsigned one beyond the program"
echo "ok: the signed zip is the unsigned one with the program's signature attached"

# The signed installer's files, as 7-Zip unpacks them (its uninstaller is
# the one the installer wrote): the unsigned installer's, the program and
# the uninstaller with their signatures attached.
7z x -y -o"$work/signed/setup" "$setup" >/dev/null
7z x -y -o"$work/unsigned/setup" "$(ls "$work"/unsigned/velmora-*-setup.exe)" >/dev/null
cmp "$work/signed/setup/Uninstall.exe" "$installed/Uninstall.exe" ||
    fail "7-Zip unpacks another uninstaller than the installer writes"
signed_copy_of "$work/signed/setup/Velmora.exe" "$work/unsigned/setup/Velmora.exe" setup-program
signed_copy_of "$work/signed/setup/Uninstall.exe" "$work/unsigned/setup/Uninstall.exe" uninstaller
diff -r -x Velmora.exe -x Uninstall.exe "$work/signed/setup" "$work/unsigned/setup" ||
    fail "the signed installer's files differ from the unsigned one's beyond the program and uninstaller"
echo "ok: the signed installer holds the unsigned one's files, the program and uninstaller with their signatures attached"
