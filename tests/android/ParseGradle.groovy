// Reads each Gradle file given as far as its syntax (the names it uses come from Gradle and the
// Android plugin, which are not needed for this): an error names the file, the line and the column.
import org.codehaus.groovy.control.CompilationFailedException
import org.codehaus.groovy.control.CompilationUnit
import org.codehaus.groovy.control.Phases

def failed = false
args.each { path ->
    def unit = new CompilationUnit()
    unit.addSource(new File(path))
    try {
        unit.compile(Phases.CONVERSION)
    } catch (CompilationFailedException e) {
        System.err.println(e.message)
        failed = true
    }
}
System.exit(failed ? 1 : 0)
