# Finds jni.h and libjvm of the JDK that provides javac (Debian's openjdk-17-jdk-headless):
# FindJNI does not know every Debian JDK folder, so JAVA_HOME is taken from javac's real
# path when the environment does not set it.
if(NOT DEFINED ENV{JAVA_HOME} AND NOT JAVA_HOME)
    find_program(STRUMLINE_JAVAC javac)
    if(STRUMLINE_JAVAC)
        file(REAL_PATH ${STRUMLINE_JAVAC} javac_real)
        get_filename_component(javac_bin ${javac_real} DIRECTORY)
        get_filename_component(JAVA_HOME ${javac_bin} DIRECTORY)
    endif()
endif()
find_package(JNI COMPONENTS JVM QUIET)
find_package(Java COMPONENTS Development QUIET)
