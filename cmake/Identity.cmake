# Identity values of the plug-in. Hosts save projects against the codes, the VST3 class id and the
# LV2 URI: they never change once released.

set (QUENBY_PRODUCT_NAME "Quenby")
set (QUENBY_COMPANY_NAME "Tarnwick Sound")
set (QUENBY_DESCRIPTION "A one-knob chorus pedal. Free.")
set (QUENBY_MANUFACTURER_CODE "Trnw")
set (QUENBY_PLUGIN_CODE "Qnby")
set (QUENBY_WEB_DOMAIN "tarnwicksound.com")
set (QUENBY_WEBSITE "https://${QUENBY_WEB_DOMAIN}")
set (QUENBY_LV2_URI "https://${QUENBY_WEB_DOMAIN}/plugins/quenby")
set (QUENBY_BUNDLE_ID "com.tarnwicksound.quenby")
