# A private CUPS daemon for the printing tests (sourced, not run): its own configuration, spool and
# socket in a temporary folder, file devices allowed so that tests can add queues that write each
# job to a file. cups_start sets CUPS_SERVER (the socket), which the CUPS client library and
# lpadmin/lpstat read; the system's own daemon, if any, is never touched.
cups_start() {
  command -v cupsd >/dev/null || { echo "cupsd not found (package cups-daemon)" >&2; return 1; }
  CUPS_DIR=$(mktemp -d /tmp/tvcups.XXXXXX)
  chmod 755 "$CUPS_DIR"
  mkdir -p "$CUPS_DIR"/{spool,cache,state,log,tmp,ppd} "$CUPS_DIR/salida"
  chmod 1777 "$CUPS_DIR/salida" "$CUPS_DIR/tmp"
  # Debian's daemon comes without filters, and a job reaches a file: device only through one.
  # Queues made with the description in $TV_CUPS_PPD pass every job on unchanged (the PDF the
  # program prints lands in the file as it was sent).
  mkdir -p "$CUPS_DIR/bin/filter"
  local d
  for d in backend daemon notifier; do ln -s "/usr/lib/cups/$d" "$CUPS_DIR/bin/$d"; done
  printf '#!/bin/sh\nexec cat "${6:--}"\n' >"$CUPS_DIR/bin/filter/pasar"
  chmod 755 "$CUPS_DIR/bin/filter/pasar" "$CUPS_DIR/bin" "$CUPS_DIR/bin/filter"
  TV_CUPS_PPD="$CUPS_DIR/archivo.ppd"
  cat >"$TV_CUPS_PPD" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ARCHIVO.PPD"
*Manufacturer: "cliepro"
*Product: "(Archivo)"
*ModelName: "Archivo"
*ShortNickName: "Archivo"
*NickName: "Archivo"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 pasar"
*cupsFilter: "application/postscript 0 pasar"
*cupsFilter: "text/plain 0 pasar"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*VariablePaperSize: True
*MaxMediaWidth: "3000"
*MaxMediaHeight: "3000"
*HWMargins: 0 0 0 0
*CustomPageSize True: "pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice"
*ParamCustomPageSize Width: 1 points 36 3000
*ParamCustomPageSize Height: 2 points 36 3000
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 0
PPD
  # As root the daemon hands jobs to the "lp" user; as anyone else it runs as that user, who then
  # administers it.
  local cuentas
  if [ "$(id -u)" -eq 0 ]; then
    chown -R lp:lp "$CUPS_DIR/spool" "$CUPS_DIR/cache" "$CUPS_DIR/tmp"
    cuentas=$'User lp\nGroup lp\nSystemGroup root'
  else
    cuentas="SystemGroup $(id -gn)"
  fi
  cat >"$CUPS_DIR/cupsd.conf" <<CONF
Listen $CUPS_DIR/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$CUPS_DIR/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $CUPS_DIR
ServerBin $CUPS_DIR/bin
RequestRoot $CUPS_DIR/spool
CacheDir $CUPS_DIR/cache
StateDir $CUPS_DIR/state
TempDir $CUPS_DIR/tmp
LogFilePerm 0644
AccessLog $CUPS_DIR/log/access_log
ErrorLog $CUPS_DIR/log/error_log
PageLog $CUPS_DIR/log/page_log
$cuentas
CONF
  cupsd -f -c "$CUPS_DIR/cupsd.conf" -s "$CUPS_DIR/cups-files.conf" &
  CUPS_PID=$!
  CUPS_SERVER="$CUPS_DIR/cups.sock"
  export CUPS_SERVER CUPS_DIR CUPS_PID TV_CUPS_PPD
  local i
  for i in $(seq 1 50); do
    [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the private CUPS daemon did not start:" >&2
  tail -n 5 "$CUPS_DIR/log/error_log" >&2 2>/dev/null
  cups_stop
  return 1
}

cups_stop() {
  [ -n "${CUPS_PID:-}" ] && kill "$CUPS_PID" 2>/dev/null && wait "$CUPS_PID" 2>/dev/null
  [ -n "${CUPS_DIR:-}" ] && rm -rf "$CUPS_DIR"
  unset CUPS_SERVER CUPS_PID CUPS_DIR TV_CUPS_PPD
  return 0
}
