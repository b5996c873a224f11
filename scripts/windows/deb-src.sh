# Sourced by build-qt.sh: the source-package entries (deb-src) that match
# the machine's own binary-package entries, so that `apt-get source` fetches
# from the same servers, mirrors or offline caches, with the same keys.
#
#   deb_src_entries [FILE...]
#
# Reads the apt source files given (by default the machine's own:
# /etc/apt/sources.list, and the *.list and *.sources files of
# /etc/apt/sources.list.d/), both forms: one-line entries
# ("deb [signed-by=KEY ...] URI SUITE [COMPONENT...]") and deb822 stanzas
# ("Types: deb", "URIs:", "Suites:", "Components:", "Signed-By:"). Prints, in
# deb822 form, one stanza with "Types: deb-src" per enabled deb entry, with
# its URIs, Suites, Components and Signed-By (an inline key included).

deb_src_entries() {
  local files=("$@")
  if ((${#files[@]} == 0)); then
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && files+=("$f")
    done
  fi
  ((${#files[@]})) || return 0
  awk '
    function stanza(uris, suites, components, signedBy) {
      print "Types: deb-src"
      print "URIs: " uris
      print "Suites: " suites
      if (components != "") print "Components: " components
      if (signedBy != "") print "Signed-By:" signedBy
      print ""
    }
    function tidy(s) { gsub(/[ \t]+/, " ", s); gsub(/^ | $/, "", s); return s }
    function words(s, out) { return split(tidy(s), out, / /) }
    function flush(   n, t, i, isDeb) {
      if (have) {
        n = words(field["types"], t)
        isDeb = 0
        for (i = 1; i <= n; i++) if (t[i] == "deb") isDeb = 1
        if (isDeb && tolower(field["enabled"]) != "no" && field["uris"] != "" && field["suites"] != "")
          stanza(tidy(field["uris"]), tidy(field["suites"]), tidy(field["components"]), signed)
      }
      delete field
      signed = ""
      have = 0
      key = ""
    }
    FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
    # deb822: stanzas of "Key: value" lines, apart by blank lines; a line
    # that starts with a blank carries on the value before it.
    deb822 {
      if ($0 ~ /^#/) next
      if ($0 ~ /^[ \t]*$/) { flush(); next }
      if ($0 ~ /^[ \t]/) {
        if (key == "signed-by") signed = signed "\n" $0
        else field[key] = field[key] " " $0
        next
      }
      i = index($0, ":")
      if (i == 0) next
      key = tolower(substr($0, 1, i - 1))
      value = substr($0, i + 1)
      if (key == "signed-by") { signed = value; have = 1; next }
      gsub(/^[ \t]+|[ \t]+$/, "", value)
      field[key] = value
      have = 1
      next
    }
    # One-line entries.
    {
      line = $0
      sub(/#.*/, "", line)
      n = words(line, w)
      if (n < 1 || w[1] != "deb") next
      k = 2
      signedBy = ""
      if (substr(w[k], 1, 1) == "[") {
        options = ""
        for (; k <= n; k++) {
          options = options " " w[k]
          if (w[k] ~ /\]$/) { k++; break }
        }
        gsub(/[\[\]]/, " ", options)
        m = words(options, o)
        for (j = 1; j <= m; j++)
          if (o[j] ~ /^signed-by=/) { signedBy = " " substr(o[j], 11); gsub(/,/, " ", signedBy) }
      }
      if (k + 1 > n) next
      uri = w[k]; suite = w[k + 1]
      components = ""
      for (j = k + 2; j <= n; j++) components = components (components == "" ? "" : " ") w[j]
      stanza(uri, suite, components, signedBy)
    }
    END { flush() }
  ' "${files[@]}"
}
