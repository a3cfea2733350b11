/*
 * Puts the HTML map pages together from runs of fixed lines, between which a caller writes its own
 * lines. ValoresMapa::leer() takes the settings, marcasPagina() turns them into escaped values
 * keyed by mark, and PaginaMapa::lineas() puts those values in place of the marks and sends each
 * line through linea() to lineaBytes(). Several runs stop in the middle of a script function or a
 * table cell, so a page is well formed only when its pieces are written in their order. abrir()
 * has to come before the first line, and cerrar() is where a late write failure is reported.
 */
#include "maps/paginasmapa.h"
#include "common/store/config.h"
#include "lookup/archivos.h"
#include "platform/runtimeerror.h"
#include <QUrl>

namespace tv::maps {

namespace {

// A setting that holds nothing but blanks counts as unset, because the text is trimmed before the
// test; a value with blanks around it is returned without them.
QString valor(const char* clave, const char* porDefecto) {
    const QString v = Cfg(QString::fromLatin1(clave)).trimmed();
    return v.isEmpty() ? QString::fromUtf8(porDefecto) : v;
}

// Decides whether a character can be written as it stands or must be escaped by textoEnScript() or
// textoEnHtml().
bool enWindows1252(QChar c) {
    const char16_t u = c.unicode();
    // In these two ranges the Windows-1252 byte equals the Unicode number, so no conversion is
    // needed. The first range also answers for the question mark itself (0x3F), which the
    // comparison below would take for a failed conversion.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return true;
    // The rest is settled by converting the single character, where a "?" is taken to mean that
    // the code page lacks it. The euro sign (U+20AC) has a byte there, 0x80; a Greek alpha has
    // none.
    return aWindows1252(QString(c)) != QByteArrayLiteral("?");
}

// The page lines, each exactly as the browser gets it (trailing blanks included).
const char* const kUnoAntes_[] = {
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
    "",
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">",
    "",
    "    <head>",
    "",
    "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"/>",
    "",
    "    <title>Rutas en Google Maps </title>",
    "",
    "    <script src=\"{{script}}\" type=\"text/javascript\"></script>",
    "",
    "<script type=\"text/javascript\">",
    "",
    "var mapa = null;",
    "var geocoder = null;",
    "function Inicializar() { ",
    "if (GBrowserIsCompatible()) {",
    "//creo una variable MAPA",
    "var mapOptions = {",
    "zoom: 13,",
    "center: new GLatLng(-34.6037389,-58.3837591),",
    "mapTypeId: google.maps.MapTypeId.ROADMAP, ",
    "overviewMapControl: true, ",
    "overviewMapControlOptions: {opened: true} ",
    "} ",
    " mapa = new google.maps.Map(document.getElementById(\"map_canvas\"), mapOptions);",
    "// hago que muestre un mapa en blanco, con un zoom de 13 ",
    "mapa.setCenter(new GLatLng(-34.6037389,-58.3837591), 13);",
    " geocoder = new GClientGeocoder(); ",
};
// Opens by closing the "if" and the Inicializar() that kUnoAntes leaves open, so calls written
// between the two runs execute when the body loads, once the map exists. Each MostrarDireccion()
// call sends its own asynchronous request, so the lines in fileDisplayArea follow the order of the
// answers, not that of the calls.
const char* const kUnoDespues_[] = {
    "} ",
    " }",
    "function MostrarDireccion(Direccion,Textodescriptivo,QueIcono) {",
    " address = encodeURI(Direccion);",
    "key = '{{clave}}';",
    "url = 'https://{{hostGeo}}/maps/api/geocode/json?address='+address+'&sensor=false&key='+key;",
    "var xhr = new XMLHttpRequest();",
    "// Setup callback   ",
    "xhr.onload = function() {",
    "result = JSON.parse(this.response);",
    "if (result.status == 'OK') {",
    "var location = result.results[0].geometry.location;",
    "var point = new GLatLng(location.lat, location.lng);",
    "mapa.setCenter(point, 13);  ",
    "// creo un marcador con el punto obtenido.",
    "var greenIcon = new GIcon(G_DEFAULT_ICON);",
    "greenIcon.Image = \"{{pines}}\" + QueIcono + \"|FF0000|000000\"; ",
    "var markerOptions = { icon:greenIcon, labelText: 'A' };",
    "var Marcador = new GMarker(point, markerOptions);",
    " // agrego el marcador creado.",
    "mapa.addOverlay(Marcador);",
    "// le agrego la captura del evento click y el texto descriptivo",
    "GEvent.addListener(Marcador,\"click\", function() {",
    "var CodigoHtml = \"<b>\" + Textodescriptivo + \"</b>\";",
    "mapa.openInfoWindowHtml(point, CodigoHtml);",
    "}); ",
    "fileDisplayArea.innerText += Direccion + ','+location.lat+','+location.lng + '\\r\\n';",
    "",
    "}else { ",
    "alert(\"Error Para \" + QueIcono + \" \" + Direccion);",
    "fileDisplayArea.innerText += Direccion + ',DIRECCION NO ENCONTRADA\\r\\n';",
    "}",
    "}",
    "// Get the HTML ",
    "xhr.open( 'GET', url );",
    "//xhr.responseType = 'json';",
    "xhr.send();",
    "}",
    "</script>",
    "</head>",
    "<body onload=\"Inicializar();\" onunload=\"GUnload()\">",
    "<div id=\"map_canvas\" style=\"width: 1116px; height: 768px\"></div>",
    "<pre id=\"fileDisplayArea\"></pre>",
    "<script>",
    "",
    "</script>",
    "</body></html>",
};
// Besides scriptRuta, these lines carry the marks origen, destino, ancho and alto, which
// marcasPagina() does not supply: the caller adds them, the first two escaped with textoEnScript()
// because they stand inside quoted script strings. The run ends inside an open table cell, where
// kRutaPanel fits; load() looks up the element "direcciones" which that line creates.
const char* const kRutaAntes_[] = {
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"",
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"  xmlns:v=\"urn:schemas-microsoft-com:vml\">",
    "  <head>   ",
    "<input type=\"button\" name=\"imprimir\" value=\"Imprimir\" onclick=\"window.print();\">",
    "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"/>",
    "    <title>ORVO LUM PLUS - Rutas en Google Maps</title>",
    "    <script src=\" {{scriptRuta}}\"",
    "      type=\"text/javascript\"></script>",
    "    <script type=\"text/javascript\">",
    " ",
    "    var map;",
    "    var gdir;",
    "    var geocoder = null;",
    " ",
    "    function load() {",
    "        if (GBrowserIsCompatible()) {",
    "            map = new GMap2(document.getElementById(\"map\"));  ",
    "            gdir = new GDirections(map, document.getElementById(\"direcciones\"));",
    "            GEvent.addListener(gdir, \"load\", onGDirectionsLoad);",
    "            GEvent.addListener(gdir, \"error\", mostrarError);  ",
    "            obtenerRuta(\"{{origen}}\", \"{{destino}}\");   ",
    "            ",
    "            map.addControl(new GMapTypeControl());",
    "            map.addControl(new GLargeMapControl());",
    "            ",
    "        }",
    "    }",
    "    ",
    "    function obtenerRuta(desde, hasta) {",
    "            //conduccion",
    "            gdir.load(\"from: \" + desde + \" to: \" + hasta,",
    "                { \"locale\": \"es\", \"travelMode\" : G_TRAVEL_MODE_DRIVING });",
    "    }",
    "    ",
    "    function onGDirectionsLoad(){ ",
    "        //resumen de tiempo y distancia",
    "        document.getElementById(\"getDistance\").innerHTML =gdir.getSummaryHtml(); ",
    "    } ",
    "    ",
    "    function mostrarError(){",
    "        if (gdir.getStatus().code == G_GEO_UNKNOWN_ADDRESS)",
    "             //llamar a funcion escribir direccion no valida",
    "            alert(\"No se ha encontrado una ubicacion geografica que se corresponda con la direccion especificada.\");",
    "        else if (gdir.getStatus().code == G_GEO_SERVER_ERROR)",
    "            alert(\"No se ha podido procesar correctamente la solicitud de ruta o de codigos geograficos, sin saberse el motivo exacto del fallo.\");",
    "        else if (gdir.getStatus().code == G_GEO_MISSING_QUERY)",
    "            alert(\"Falta el parametro HTTP o no tiene valor alguno. En las solicitudes de codigos geograficos, esto significa que se ha especificado una direccion vacia.\");",
    "        else if (gdir.getStatus().code == G_GEO_BAD_KEY)",
    "            alert(\"La clave proporcionada no es valida o no coincide con el dominio para el cual se ha indicado.\");",
    "        else if (gdir.getStatus().code == G_GEO_BAD_REQUEST)",
    "            alert(\"No se ha podido analizar correctamente la solicitud de ruta.\");",
    "        else alert(\"Error desconocido.\");",
    "       ",
    "    }",
    "    </script>",
    "",
    "    <style type=\"text/css\">",
    ".style1 {",
    "    text-align: left;",
    "}",
    ".style2 {",
    "    text-align: center;",
    "}",
    ".style3 {",
    "    font-size: small;",
    "}",
    "</style>",
    "",
    "  </head>",
    "",
    " <body >",
    "  <table>",
    "    <tr>",
    "        <td valign=\"top\">",
    "            <div id=\"map\" style=\"width: {{ancho}}px; height: {{alto}}px\"></div>",
    "        </td>",
    "    </tr>",
    "    <tr>",
    "        <td>",
    "            <strong>Direcciones de la ruta</strong>",
    "        </td>",
    "    </tr>",
    "    <tr>",
    "        <td valign=\"top\">",
    "            Distancia y tiempo: <div id=\"getDistance\"></div>",
};
// Closes the cell, row and table left open by kRutaAntes, so the directions panel has to be
// written before it.
const char* const kRutaMedio_[] = {
    "        </td>",
    "    </tr>",
    "</table>",
};
// load() is assigned here, not called: the browser runs it after the whole page is read, when the
// map and panel elements it looks up exist.
const char* const kRutaFin_[] = {
    "</body>", "", "<script>", "window.onload=load;", "    window.onunload=GUnload;", "</script>", "",
};
// The classes style1 and style3 are defined in the style block of kRutaAntes. The marks credito,
// sitio and nombreSitio stand in HTML text or in a double-quoted attribute, hence their
// textoEnHtml() values.
const char* const kPie_[] = {
    "<table style=\"width: 100%\">",
    "    <tr>",
    "        <td class=\"style3\">&nbsp;</td>",
    "    </tr>",
    "    <tr>",
    "        <td class=\"style1\"><strong>{{credito}}</strong></td>",
    "    </tr>",
    "    <tr>",
    "        <td class=\"style1\"><span class=\"style3\"><strong>Para mas informacion, visitenos en </strong></span><a href=\"{{sitio}}\">",
    "        <strong><span>{{nombreSitio}}</span></strong></a></td>",
    "    </tr>",
    "    <tr>",
    "        <td class=\"style4\">&nbsp;</td>",
    "    </tr>",
    "</table>",
};
// Stops inside Inicializar(), within its "if", right after the geocoder is created. The map starts
// centred on 0,0 and moves when kViejaMarcador's lines centre it on an address that was found.
const char* const kViejaAntes_[] = {
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">",
    "  <head>",
    "<input type=\"button\" name=\"imprimir\" value=\"Imprimir\" onclick=\"window.print();\">",
    "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"/>",
    "    <title>ORVO LUM PLUS - Rutas en Google Maps </title>",
    "    <script src=\"{{script}}\" type=\"text/javascript\"></script>",
    "    <script type=\"text/javascript\">",
    " ",
    "    var mapa = null;",
    "    var geocoder = null;",
    " ",
    "    function Inicializar() {",
    "      if (GBrowserIsCompatible()) {",
    " ",
    "    //creo una variable MAPA",
    "        mapa = new GMap2(document.getElementById(\"map_canvas\"));      ",
    " ",
    "    // hago que muestre un mapa en blanco, con un zoom de 13",
    "        mapa.setCenter(new GLatLng(0, 0), 13);",
    "        ",
    "        geocoder = new GClientGeocoder();",
    " ",
};
// Still inside Inicializar(): the chosen lines of kViejaControl follow this run, where "mapa"
// already exists.
const char* const kViejaControles_[] = {
    " ",
    "        //Tipo de Mapa",
    "        //mapa.setMapType(G_NORMAL_MAP);",
    "        //Agrego Controles",
};
// The first two braces end Inicializar(), so whatever must run at load goes before this run. It
// stops just after "if (!point) {", leaving room for kViejaNoEncontrada.
const char* const kViejaFuncion_[] = {
    "      }",
    "    }",
    " ",
    "    function MostrarDireccion(Direccion,Textodescriptivo,QueIcono) {",
    "      if (geocoder) {",
    "        geocoder.getLatLng(Direccion,",
    "          function(point) {",
    "            if (!point) {",
};
// Begins with the "else" of the test that ends kViejaFuncion, and so cannot be written without
// that run. The mark alto is the caller's to supply; iconos comes from marcasPagina(), and the
// page's script adds the icon's name and ".png" to it.
const char* const kViejaMarcador_[] = {
    "            } else {",
    "              mapa.setCenter(point, 13);",
    " ",
    "            var UnIcono = new GIcon(G_DEFAULT_ICON);",
    "            UnIcono.image = \"{{iconos}}\" + QueIcono + \".png\";",
    " ",
    "        // seteo los Atributos del icono",
    "        OpcionesDelMarcador = { icon:UnIcono };",
    " ",
    "        // creo un marcador con el punto obtenido.",
    "        var Marcador = new GMarker(point,OpcionesDelMarcador);",
    " ",
    " ",
    "        // agrego el marcador creado.",
    "        mapa.addOverlay(Marcador);",
    "            ",
    "        // le agrego la captura del evento click y el texto descriptivo",
    "            GEvent.addListener(Marcador,\"click\", function() {",
    "            var CodigoHtml = \"<b>\" + Textodescriptivo + \"</b>\";",
    "                     ",
    "            mapa.openInfoWindowHtml(point, CodigoHtml);",
    "              });",
    " ",
    " ",
    "            }",
    "          }",
    "        );",
    "      }",
    "    }",
    "    </script>",
    "  </head>",
    " ",
    "  <body onload=\"Inicializar();\" onunload=\"GUnload()\">",
    "      <div id=\"map_canvas\" style=\"width:100%; height: {{alto}}px\"></div>",
};
// The body stays open until here, so a footer or further elements go between kViejaMarcador and
// this run.
const char* const kViejaFin_[] = {
    "  </body>",
    "</html>",
};

} // namespace

// The count is taken from the array, so lines can be added or removed above without correcting a
// number: kRutaMedio becomes {kRutaMedio_, 3}. The header declares the plain names extern, which
// gives these const objects external linkage; one defined here but not declared there would stay
// local to this source.
#define TV_LINEAS(n) const LineasPagina n{n##_, int(sizeof n##_ / sizeof n##_[0])};
TV_LINEAS(kUnoAntes)
TV_LINEAS(kUnoDespues)
TV_LINEAS(kRutaAntes)
TV_LINEAS(kRutaMedio)
TV_LINEAS(kRutaFin)
TV_LINEAS(kPie)
TV_LINEAS(kViejaAntes)
TV_LINEAS(kViejaControles)
TV_LINEAS(kViejaFuncion)
TV_LINEAS(kViejaMarcador)
TV_LINEAS(kViejaFin)
#undef TV_LINEAS

const char* const kRutaPanel = "            <div id=\"direcciones\" style=\"width: 560px\"></div>";
// Belongs between kViejaFuncion and kViejaMarcador. The script is valid with or without it: when
// it is left out, an address that is not found passes in silence.
const char* const kViejaNoEncontrada = "              alert(Textodescriptivo + \" \" + Direccion + \" No encontrada \");";
// Each entry is a complete statement that depends on no other, so any subset can be written. Their
// order is tied to the check boxes, so a change here needs the same change there.
const char* const kViejaControl[4] = {
    "        mapa.addControl(new GMapTypeControl());",
    "        mapa.addControl(new GLargeMapControl());",
    "        mapa.addControl(new GScaleControl());",
    "        mapa.addControl(new GOverviewMapControl());",
};

// The values are kept as plain text, unescaped, because the same value may be needed in a script
// and in HTML; marcasPagina() escapes each one for its place. The settings are read again at every
// call.
ValoresMapa ValoresMapa::leer() {
    ValoresMapa v;
    v.Clave = valor("Mapas_Clave", "Mz8Qd3Wp6Rk1Hs9Xn4Bc7Fy2Jg5Ld0Ps8Ue3Ka6");
    v.ClaveAnterior = valor("Mapas_ClaveAnterior",
                            "Tg5Rb8Mn2Wq6Xc4Zp7Lk3Vs9Hd1Jf0Yt8Ue5Nw2Qa7Bx4Cm9Pr6Ks3Ld8Gv1Fh5Zj2Wn7Xo4Tq9Ry6Bu3Ei0Mg");
    v.HostScript = valor("Mapas_HostScript", "maps.google.com");
    v.HostGeocodificacion = valor("Mapas_HostGeocodificacion", "maps.googleapis.com");
    v.HostPines = valor("Mapas_HostPines", "chart.googleapis.com");
    v.SitioURL = valor("Mapas_SitioURL", "");
    v.SitioNombre = valor("Mapas_SitioNombre", "ORVO LUM PLUS");
    v.Credito = valor("Mapas_Credito", "ORVO LUM PLUS - Soluciones de mapas con tecnologia Google Maps");
    return v;
}

// Works in one pass over the original characters, so the backslashes it adds are never escaped
// again. The result has no quotes around it; the page line provides them.
QString textoEnScript(const QString& texto) {
    QString out;
    out.reserve(texto.size() + 8);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // At the last character this is the null character, which matches neither case below, so a
        // text ending in "<" keeps it as it is.
        const QChar sigue = i + 1 < texto.size() ? texto[i + 1] : QChar();
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '<':
            // The script engine reads \x3C as "<", but the HTML parser sees no tag: "</script>" is
            // written as "\x3C/script>" and does not end the element. In "a < b" the sign stays
            // plain.
            out += sigue == QLatin1Char('/') || sigue == QLatin1Char('!') ? QStringLiteral("\\x3C") : QStringLiteral("<");
            break;
        default:
            if (c.unicode() < 0x20 || !enWindows1252(c))
                out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            else out += c;
        }
    }
    return out;
}

// The single quote is left alone, so an attribute that takes this text must be in double quotes,
// as those of the page lines are. Line breaks and other control characters also pass unchanged.
QString textoEnHtml(const QString& texto) {
    QString out;
    out.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default:
            // This test comes before the numeric references so that accented letters, which the
            // code page has, stay readable in the file: "ñ" is written as itself.
            if (enWindows1252(c)) {
                out += c;
            } else if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
                // A character past the first 65,536 (an emoji) is one reference to its code point:
                // a reference to each half names no character.
                out += QStringLiteral("&#") + QString::number(QChar::surrogateToUcs4(c, texto.at(i + 1))) + u';';
                // Skips the low half already used in the reference: U+1F600 gives &#128512; once.
                // Without this step the next turn would take that half for one with no partner and
                // add &#65533;.
                ++i;
            } else {
                // a half with no partner is no character either
                out += QStringLiteral("&#") +
                       QString::number(c.isSurrogate() ? uint(QChar::ReplacementCharacter) : uint(c.unicode())) + u';';
            }
        }
    }
    return out;
}

// The icons' address takes just the host of SitioURL and drops any port or path. The setting
// therefore needs its scheme: without one, QUrl reads the name as a path and host() comes back
// empty.
Marcas marcasPagina(const ValoresMapa& v) {
    // Both the script and the pins load over https, from the hosts the settings name.
    const QString sitio = QUrl(v.SitioURL).host();
    // The choice of escape follows where the mark stands: script, scriptRuta, credito, sitio and
    // nombreSitio are in HTML, the others in script strings. In the two script addresses the
    // middle piece is already written with &amp; and is joined after escaping, since passing it
    // through textoEnHtml() would give &amp;amp;. In "pines" the & stays plain, as script text is
    // not decoded for entities.
    return Marcas{
        {QStringLiteral("script"), textoEnHtml(QStringLiteral("https://") + v.HostScript + QStringLiteral("/maps?file=api")) +
                                       QStringLiteral("&amp;v=3.x&amp;key=") + textoEnHtml(v.Clave)},
        {QStringLiteral("scriptRuta"), textoEnHtml(QStringLiteral("https://") + v.HostScript + QStringLiteral("/?file=api")) +
                                           QStringLiteral("&amp;v=3.x&amp;key=") + textoEnHtml(v.ClaveAnterior)},
        {QStringLiteral("clave"), textoEnScript(v.Clave)},
        {QStringLiteral("hostGeo"), textoEnScript(v.HostGeocodificacion)},
        {QStringLiteral("pines"),
         textoEnScript(QStringLiteral("https://") + v.HostPines + QStringLiteral("/chart?chst=d_map_pin_letter&chld="))},
        {QStringLiteral("iconos"),
         textoEnScript(QStringLiteral("https://") + sitio + QStringLiteral("/IconWeb/Modelo01_32x32/"))},
        {QStringLiteral("credito"), textoEnHtml(v.Credito)},
        {QStringLiteral("sitio"), textoEnHtml(v.SitioURL)},
        {QStringLiteral("nombreSitio"), textoEnHtml(v.SitioNombre)},
    };
}

// The same object can write several pages in turn: a file still open is closed before the new name
// is set.
void PaginaMapa::abrir(const QString& ruta, bool agregar) {
    if (m_f.isOpen()) m_f.close();
    m_f.setFileName(ruta);
    // Append alone is enough, because QFile adds write access to it. It keeps what the file holds;
    // the other mode empties the file at once, even if nothing is written afterwards.
    const QIODevice::OpenMode modo = agregar ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate);
    // An empty path is refused before open() is tried, with the same error 75 as a file that
    // cannot be opened.
    if (ruta.isEmpty() || !m_f.open(modo))
        throw RuntimeError(75, QStringLiteral("Error de acceso a la ruta o el archivo ") + ruta + QStringLiteral(": ") +
                                   m_f.errorString());
}

// Throws 52 when no file is open, so a line written before abrir() or after cerrar() is an error,
// not a silent loss.
void PaginaMapa::lineaBytes(const QByteArray& bytes) {
    if (!m_f.isOpen()) throw RuntimeError(52, QStringLiteral("Nombre o número de archivo incorrecto"));
    // A short count is treated as a failure just like -1. QFile buffers what it is given, so
    // success here does not yet mean the bytes reached the disk; cerrar() finds that out.
    if (m_f.write(bytes) != bytes.size() || m_f.write("\r\n", 2) != 2)
        throw RuntimeError(57, QStringLiteral("Error de E/S en el dispositivo: ") + m_f.fileName() + QStringLiteral(": ") +
                                   m_f.errorString());
}

// Characters the code page lacks have to be escaped before they get here, because the conversion
// to bytes has no other way to carry them. The text goes out as one line, and a line break inside
// it would be written as it is.
void PaginaMapa::linea(const QString& texto) { lineaBytes(aWindows1252(texto)); }

// A mark with no entry in m is written to the page with its braces, so the caller's own marks must
// be added to those of marcasPagina() first.
void PaginaMapa::lineas(const LineasPagina& l, const Marcas& m) {
    for (int i = 0; i < l.cantidad; ++i) {
        QString t = QString::fromUtf8(l.lineas[i]);
        // Most lines have no mark and skip the loop. For the others every entry is tried, in the
        // hash's unspecified order, so no value may itself contain a mark: whether it was replaced
        // would depend on that order.
        if (t.contains(QLatin1String("{{")))
            for (auto it = m.cbegin(); it != m.cend(); ++it)
                t.replace(QStringLiteral("{{") + it.key() + QStringLiteral("}}"), it.value());
        linea(t);
    }
}

// Calling it with no file open does nothing, so a second call is harmless.
void PaginaMapa::cerrar() {
    if (!m_f.isOpen()) return;
    // Writes out what QFile still holds in its buffer; a full disk may show up first here, after
    // every lineaBytes() has succeeded.
    const bool ok = m_f.flush();
    // Copied before close(), which clears the device's error text. The file is closed before the
    // throw too, so a failure does not leave it open.
    const QString error = m_f.errorString();
    m_f.close();
    if (!ok)
        throw RuntimeError(57,
                           QStringLiteral("Error de E/S en el dispositivo: ") + m_f.fileName() + QStringLiteral(": ") + error);
}

// Throws nothing, so it can run while another error is being handled without replacing it. After a
// successful cerrar() it has nothing left to do.
void PaginaMapa::soltar() {
    if (m_f.isOpen()) m_f.close();
}

// Works on bytes without decoding them, so a template's lines can go to lineaBytes() just as they
// were read. For example, "a\r\nb\n\nc" gives "a", "b", an empty line and "c".
QList<QByteArray> lineasModelo(const QByteArray& contenido) {
    QList<QByteArray> out;
    qsizetype inicio = 0;
    const qsizetype n = contenido.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = contenido[i];
        if (c != '\r' && c != '\n') continue;
        out << contenido.mid(inicio, i - inicio);
        // Takes CR LF as one line end; without the extra step, the LF would count as a second one
        // and add an empty line after each line.
        if (c == '\r' && i + 1 < n && contenido[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
    // Adds a last line that has no line end. When the content ends in a line break, inicio equals
    // n and nothing is added: "a\n" is one line, and empty content gives an empty list.
    if (inicio < n) out << contenido.mid(inicio);
    return out;
}

} // namespace tv::maps
