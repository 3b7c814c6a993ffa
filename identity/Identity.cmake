# Who the plug-in is to hosts, in one place: every value the formats present. Hosts save projects
# against the codes, the VST3 class id (made from the codes), the LV2 URI and the AAX identifier:
# they never change once released.

set (QUENBY_PRODUCT_NAME "Quenby")
set (QUENBY_COMPANY_NAME "Tarnwick Sound")
set (QUENBY_DESCRIPTION "A one-knob chorus pedal. Free.")
set (QUENBY_MANUFACTURER_CODE "Trnw")
set (QUENBY_PLUGIN_CODE "Qnby")
set (QUENBY_WEB_DOMAIN "tarnwicksound.com")
set (QUENBY_WEBSITE "https://${QUENBY_WEB_DOMAIN}")
set (QUENBY_LV2_URI "https://${QUENBY_WEB_DOMAIN}/plugins/quenby")
set (QUENBY_BUNDLE_ID "com.tarnwicksound.quenby")
# The licence the plug-in is published under (LICENSE), as formats that name one take it.
set (QUENBY_LICENSE_URI "https://spdx.org/licenses/GPL-3.0-only")

# Where package metadata sends questions about the package (Debian needs a maintainer address); the
# plug-in's own metadata names no mailbox.
if (NOT DEFINED QUENBY_CONTACT_EMAIL)
    set (QUENBY_CONTACT_EMAIL "support@${QUENBY_WEB_DOMAIN}")
endif()

# AAX: the effect identifier is the maker's web domain with its labels reversed, then the name.
string (REPLACE "." ";" quenby_domain_labels "${QUENBY_WEB_DOMAIN}")
list (REVERSE quenby_domain_labels)
list (JOIN quenby_domain_labels "." quenby_reversed_domain)
string (TOLOWER "${QUENBY_PRODUCT_NAME}" quenby_lower_name)
set (QUENBY_AAX_IDENTIFIER "${quenby_reversed_domain}.${quenby_lower_name}")
set (QUENBY_AAX_CATEGORY ePlugInCategory_Modulation)
set (QUENBY_AAX_PAGE_TABLE_FILE "${QUENBY_PRODUCT_NAME}PageTables.xml")

# Windows: the icon, drawn at each of these sizes by tools/artgen rather than scaled.
set (QUENBY_ICON_SIZES 16 32 48 256)
set (QUENBY_ICON_IMAGES "")
foreach (size IN LISTS QUENBY_ICON_SIZES)
    list (APPEND QUENBY_ICON_IMAGES "${CMAKE_CURRENT_LIST_DIR}/../art/icon/quenby-${size}.png")
endforeach()
